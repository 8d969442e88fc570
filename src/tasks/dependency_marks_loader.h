#pragma once
// Keeps the "waits for" marks of every task a list or board shows: one read of the links for all
// of them, again whenever their ids, order or statuses change and whenever the app announces
// that task links changed. Titles and other fields never cause a reload.
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "capture/dependency_marks.h"
#include "foundation/async.h"
#include "models/task_item.h"

namespace velmora {

class TaskDetailRepositoring;

class DependencyMarksLoader : public QObject {
    Q_OBJECT
public:
    using Marks = QHash<QUuid, DependencyMarks>;

    // `setMarks` writes the host's map (the loader never reads it back). The repository is the
    // current bundle's task detail repository unless one is given.
    explicit DependencyMarksLoader(std::function<void(Marks)> setMarks, QObject* parent = nullptr,
                                   std::shared_ptr<TaskDetailRepositoring> repository = nullptr);

    // Upper-case id and stored status of each task, then "#" and the links revision.
    static QString loadKey(const QList<TaskItem>& tasks, int linksRev);

    void setTasks(const QList<TaskItem>& tasks);
    // The host turns loading on while its content is on screen; off cancels the running load.
    void setActive(bool active);
    int linksRev() const { return linksRev_; }
    QString currentKey() const { return keyOf(statuses_, linksRev_); }

    // One load of these tasks' marks; never writes once the token is cancelled.
    QCoro::Task<void> load(QList<TaskItem> tasks, CancellationToken token);
    // What a load reads of the tasks: each one's id and status, in order.
    using Statuses = QList<std::pair<QUuid, TaskStatus>>;
    static Statuses statusesOf(const QList<TaskItem>& tasks);
    // The same as setTasks for a host that holds only ids and statuses.
    void setStatuses(Statuses statuses);

private:
    void restart();

    std::function<void(Marks)> setMarks_;
    std::shared_ptr<TaskDetailRepositoring> repository_;
    static QString keyOf(const Statuses& statuses, int linksRev);
    QCoro::Task<void> loadStatuses(Statuses statuses, CancellationToken token);
    Statuses statuses_;
    int linksRev_ = 0;
    bool active_ = false;
    KeyedTask keyed_;
};

// Posts velmoraOpenProject with the project's id; the project labels above task titles use it.
void openProject(const QUuid& projectId);

}  // namespace velmora
