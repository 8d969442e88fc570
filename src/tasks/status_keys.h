#pragma once
// The task sheet's single keys: 1–4 set the status, "<" and ">" open the dependency coach. An
// application event filter takes a key only while the sheet's window is active, no modal dialog
// or popup is open and no text control has the keyboard; every other key goes on unchanged.
// Ctrl stands where the original platform had Command: Ctrl, Alt or Meta let the key through.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "foundation/shared_enums.h"

class QKeyEvent;

namespace velmora {

class StatusKeyMonitor : public QObject {
    Q_OBJECT
public:
    // What the gate looks at, gathered from the application at the moment of the key.
    struct Facts {
        Qt::KeyboardModifiers modifiers;
        bool shiftAllowed = false;
        bool hostInWindow = true;
        bool hostWindowActive = true;
        bool modalOpen = false;
        bool focusInText = false;
        bool popoverOpen = false;
    };
    static bool accepts(const Facts& facts);
    // The status a digit key stands for (main row or keypad); none for other keys.
    static std::optional<TaskStatus> statusForKey(int key);
    // A text control or a web view (or a view inside one) has the keyboard.
    static bool isTextControl(const QWidget* widget);

    // `host` stands for the sheet in its window; `popoverOpen` tells whether a popup is open.
    StatusKeyMonitor(QWidget* host, std::function<bool()> popoverOpen = {}, QObject* parent = nullptr);
    ~StatusKeyMonitor() override;

    std::function<void(TaskStatus)> onStatus;
    std::function<void(bool unlocks)> onLink;

    // Idempotent: one filter at most.
    void install();
    void uninstall();
    bool isInstalled() const { return installed_; }

    // True when the key was taken.
    bool handle(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Facts factsFor(const QKeyEvent* event, bool shiftAllowed) const;

    QPointer<QWidget> host_;
    std::function<bool()> popoverOpen_;
    bool installed_ = false;
};

}  // namespace velmora
