#pragma once
// The main window's task dialog: a slim header (back along the trail, close) over the task's
// sheet. Until the task sheet lands, the sheet is the task's title on the card surface.
#include <QPointer>
#include <QWidget>

#include "ui/themed.h"

namespace velmora {

class KitLabel;
class ShellButton;
class TaskInspector;

class TaskInspectorDialog : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr int largestWidth = 980;
    static constexpr int largestHeight = 760;
    static constexpr int headerHeight = 36;

    // `close` runs for the close button (the window also empties its list's selection).
    TaskInspectorDialog(TaskInspector& inspector, QWidget* parent = nullptr);

    ShellButton* backButton() const { return back_; }
    ShellButton* closeButton() const { return close_; }
    QString shownTitle() const;
    QSize sizeHint() const override { return QSize(largestWidth, largestHeight); }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    TaskInspector& inspector_;
    QWidget* header_;
    ShellButton* back_;
    ShellButton* close_;
    KitLabel* title_;
};

}  // namespace velmora
