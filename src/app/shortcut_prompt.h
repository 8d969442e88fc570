#pragma once
// The small windows a desktop shortcut opens when it needs something the desktop entry cannot
// pass: the text of a new task, or which of today's tasks to complete. Each is its own top-level
// window (the main window may be hidden in the tray) and answers once: the value, or none when
// closed or cancelled.
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "bridge/intent_entities.h"
#include "ui/themed.h"

class QLineEdit;

namespace velmora {

class DialogFrame;
class ShellButton;

class ShortcutPrompt : public Themed<QDialog> {
    Q_OBJECT
public:
    // A text: the title, the question above the field, and "Add" to send it.
    static ShortcutPrompt* askText(const QString& title, const QString& question,
                                   std::function<void(std::optional<QString>)> answer);
    // One of the tasks, each a row to click; the title heads the window.
    static ShortcutPrompt* pickTask(const QString& title, const QList<TodayTaskEntity>& tasks,
                                    std::function<void(std::optional<TodayTaskEntity>)> answer);

    QLineEdit* field() const { return field_; }
    QList<ShellButton*> taskRows() const { return rows_; }
    ShellButton* confirmButton() const { return confirm_; }
    ShellButton* cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void paletteChanged() override;

private:
    ShortcutPrompt(const QString& title, const QString& subtitle, double height);
    void finishWith(std::function<void()> answer);

    QLineEdit* field_ = nullptr;
    QList<ShellButton*> rows_;
    ShellButton* confirm_ = nullptr;
    ShellButton* cancel_ = nullptr;
    DialogFrame* frame_ = nullptr;
    std::function<void()> onClose_;
    bool answered_ = false;
};

}  // namespace velmora
