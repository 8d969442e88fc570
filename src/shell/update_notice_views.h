#pragma once
// The two update notices the main window presents: the What's new sheet after an update that
// came with notes, and the cover over the whole window while the running version can no longer
// sync. They keep no state; their buttons call back.
#include <QWidget>

#include <functional>

#include "shell/update_notices.h"
#include "ui/themed.h"

namespace velmora {

class KitLabel;
class ShellButton;
class ShellLink;

class WhatsNewSheet : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr int width = 420;
    static constexpr int notesShown = 5;

    WhatsNewSheet(const JustUpdated& update, std::function<void()> onDone, QWidget* parent = nullptr);
    ShellButton* doneButton() const { return done_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onDone_;
    ShellButton* done_;
};

class UnsupportedVersionView : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr int columnWidth = 400;

    UnsupportedVersionView(const UpdateNotices::Unsupported& notice, std::function<void()> onUpdate,
                           QWidget* parent = nullptr);
    ShellButton* updateButton() const { return update_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onUpdate_;
    ShellButton* update_;
};

}  // namespace velmora
