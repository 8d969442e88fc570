#pragma once
// The main window's task dialog: a slim header (back along the trail, close) over the task's
// sheet. Each task shown gets a fresh sheet; without a host (no detail model yet) the dialog
// shows the task's title alone.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "sync/presence_tracker.h"
#include "tasks/task_detail_view.h"
#include "ui/themed.h"

namespace velmora {

class KitLabel;
class ShellButton;
class PresenceTracker;
class SeriesRepositoring;
class TaskDetailView;
class TaskDetailViewModel;
class TaskInspector;
class TaskRepositoring;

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
    // What the sheet needs from the window.
    struct Host {
        std::function<TaskDetailViewModel*()> detail;
        std::shared_ptr<TaskRepositoring> tasks;
        std::shared_ptr<SeriesRepositoring> series;
        QPointer<PresenceTracker> presence;
        std::shared_ptr<CalendarRepositoring> calendar;  // the sheet's time rail
    };
    void setHost(Host host);
    TaskDetailView* sheet() const { return sheet_; }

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
    void followViewers();

    KitLabel* title_;
    QWidget* sheetHost_;
    Host host_;
    QPointer<TaskDetailView> sheet_;
};

}  // namespace velmora
