#include "tasks/dependency_marks_loader.h"

#include <QPointer>
#include <QSet>

#include "foundation/notification_center.h"
#include "foundation/shared_enums.h"
#include "repositories/repositories.h"
#include "repositories/task_detail_repository.h"

namespace velmora {

DependencyMarksLoader::DependencyMarksLoader(std::function<void(Marks)> setMarks, QObject* parent,
                                             std::shared_ptr<TaskDetailRepositoring> repository)
    : QObject(parent),
      setMarks_(std::move(setMarks)),
      repository_(repository ? std::move(repository) : Repositories::current().taskDetail) {
    NotificationCenter::defaultCenter().observe(notifications::velmoraLinksChanged, this, [this](const Notification&) {
        ++linksRev_;
        restart();
    });
}

QString DependencyMarksLoader::loadKey(const QList<TaskItem>& tasks, int linksRev) {
    return keyOf(statusesOf(tasks), linksRev);
}

QString DependencyMarksLoader::keyOf(const Statuses& statuses, int linksRev) {
    QString key;
    key.reserve(statuses.size() * 44 + 8);
    for (const auto& [id, status] : statuses) {
        key += uuidUpper(id);
        key += rawValue(status);
    }
    key += u'#';
    key += QString::number(linksRev);
    return key;
}

DependencyMarksLoader::Statuses DependencyMarksLoader::statusesOf(const QList<TaskItem>& tasks) {
    Statuses out;
    out.reserve(tasks.size());
    for (const TaskItem& task : tasks) out.append({task.id, task.status});
    return out;
}

void DependencyMarksLoader::setTasks(const QList<TaskItem>& tasks) { setStatuses(statusesOf(tasks)); }

void DependencyMarksLoader::setStatuses(Statuses statuses) {
    statuses_ = std::move(statuses);
    restart();
}

void DependencyMarksLoader::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (active_)
        restart();
    else
        keyed_.cancel();
}

void DependencyMarksLoader::restart() {
    if (!active_) return;
    keyed_.start(currentKey(), [this, statuses = statuses_](CancellationToken token) { return loadStatuses(statuses, token); });
}

QCoro::Task<void> DependencyMarksLoader::load(QList<TaskItem> tasks, CancellationToken token) {
    return loadStatuses(statusesOf(tasks), std::move(token));
}

QCoro::Task<void> DependencyMarksLoader::loadStatuses(Statuses statuses, CancellationToken token) {
    QList<QUuid> ids;
    ids.reserve(statuses.size());
    for (const auto& [id, status] : statuses) ids.append(id);
    if (ids.isEmpty()) {
        setMarks_({});
        co_return;
    }
    QPointer<DependencyMarksLoader> self(this);
    auto repository = repository_;
    if (!repository) co_return;  // no backend to ask (signed out)
    QList<TaskDependency> rows;
    try {
        rows = co_await repository->fetchDependencyLinks(ids);
    } catch (...) {
        co_return;  // the marks on screen stay; the next key change tries again
    }
    if (!self || token.isCancelled()) co_return;
    // The links come in chunks of ids: a link between two chunks comes back once per chunk.
    QList<TaskDependency> unique;
    unique.reserve(rows.size());
    QSet<QUuid> seen;
    for (TaskDependency& row : rows)
        if (!seen.contains(row.id)) {
            seen.insert(row.id);
            unique.append(std::move(row));
        }
    setMarks_(DependencyMarks::compute(statuses, unique));
}

void openProject(const QUuid& projectId) {
    NotificationCenter::defaultCenter().post(notifications::velmoraOpenProject, QVariant::fromValue(projectId));
}

}  // namespace velmora
