#pragma once
// The observable model of one project's tasks, on which the list, the board, the inspector and
// the task sheet all edit: the tasks in display order, the loading state, the error line and
// the multi-selection. Loads from the disk snapshot, then the backend; applies realtime
// changes in place; creates tasks from typed sentences; every edit is optimistic with rollback.
//
// An answer or a rollback lands on the entry found again by its id (skipped when it is gone),
// never on the position it had before the request. Only status changes go to the offline
// outbox; deletions never. Every operation runs on the GUI thread and never throws.
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "capture/capture_service.h"
#include "capture/slot_sentence.h"
#include "repositories/task_patch.h"
#include "sync/realtime_service.h"
#include "tasks/task_list_source.h"

namespace velmora {

class CalendarRepositoring;
class CaptureRosters;
class TaskRepositoring;
class SnapshotCache;
class TaskSounds;

class TaskListViewModel final : public TaskListViewModeling {
    Q_OBJECT
public:
    // Without a capture service one is built over `repository` and the current bundle's task
    // detail and calendar repositories.
    TaskListViewModel(std::shared_ptr<TaskRepositoring> repository, QUuid projectId,
                      std::optional<QUuid> workspaceId = std::nullopt, std::optional<QUuid> authorId = std::nullopt,
                      std::shared_ptr<CaptureRosters> rosters = nullptr,
                      std::optional<CaptureService> capture = std::nullopt, QObject* parent = nullptr);
    ~TaskListViewModel() override;

    const QUuid& projectId() const { return projectId_; }
    const std::optional<QUuid>& workspaceId() const { return workspaceId_; }
    const std::optional<QUuid>& authorId() const { return authorId_; }
    const std::shared_ptr<TaskRepositoring>& repository() const { return repository_; }
    const std::shared_ptr<CaptureRosters>& rosters() const { return rosters_; }
    const CaptureService& capture() const { return capture_; }

    const QList<TaskItem>& tasks() const override { return tasks_; }
    // An equal list is silent.
    void setTasks(const QList<TaskItem>& tasks);
    bool isLoading() const { return isLoading_; }
    void setLoading(bool loading);
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);
    // The message of a failure, or none for a cancellation.
    void showFailure(std::exception_ptr error);

    const QSet<QUuid>& selection() const override { return selection_; }
    void setSelection(const QSet<QUuid>& selection) override;
    void select(std::optional<QUuid> taskId) override;
    std::optional<TaskItem> task(const QUuid& taskId) const override;
    QList<TaskStatusGroup> columns() const override;
    // The selected tasks in list order.
    QList<TaskItem> selectedTasks() const override;

    // The snapshot first while the list is empty, then the backend; never throws.
    QCoro::Task<void> load();
    // One realtime change (of any table); answers whether the tasks changed.
    bool applyChange(const RealtimeService::Change& change) override;

    // ---- quick add
    // What a creation's outcome leaves in the error line: the ambiguous names, else (for quick
    // add) a refused time, else nothing.
    static std::optional<QString> outcomeMessage(const CaptureService::Outcome& outcome, bool reportsRefusedTime);
    QCoro::Task<void> quickAdd(QString text);
    QCoro::Task<bool> createFromCalendar(QuickCreateTasks request, QUuid userId,
                                         std::optional<CaptureService> capture = std::nullopt,
                                         std::shared_ptr<CalendarRepositoring> calendar = nullptr);

    // ---- status, deletion, start date
    QCoro::Task<void> setStatus(TaskStatus status, TaskItem task) override;
    QCoro::Task<void> deleteTask(TaskItem task) override;
    QCoro::Task<void> setStatusForSelection(TaskStatus status) override;
    QCoro::Task<void> deleteSelection() override;
    QCoro::Task<void> setStartDate(PatchField<QDateTime> date, QUuid taskId) override;

    // ---- edits
    QCoro::Task<void> setPriority(TaskPriority priority, QUuid taskId) override;
    QCoro::Task<void> setDeadline(PatchField<QDateTime> deadline, QUuid taskId) override;
    QCoro::Task<void> setEstimate(std::optional<qint64> minutes, QUuid taskId) override;
    QCoro::Task<void> rename(QString title, QUuid taskId) override;
    QCoro::Task<void> setDescription(std::optional<JSONValue> document, QString text, QUuid taskId) override;
    QCoro::Task<void> moveToProject(QUuid taskId, QUuid projectId) override;
    QCoro::Task<void> reorder(TaskStatus status, QSet<int> offsets, int destination) override;
    QCoro::Task<void> refresh() override;
    void applyRichNote(TaskRichNote note) override;

    // The shared edit flow: the local change at once, then the patch; the stored row on
    // success, the entry as it was on failure.
    QCoro::Task<void> applyPatch(QUuid taskId, TaskPatch patch, std::function<void(TaskItem&)> change);

    // The sounds a status change cues; the shared ones unless a test gives its own.
    void setSounds(TaskSounds* sounds) { sounds_ = sounds; }
    // The snapshot cache the list is kept in; the shared one unless a test gives its own.
    void setSnapshotCache(SnapshotCache* cache) { snapshots_ = cache; }

signals:
    void isLoadingChanged();
    void errorMessageChanged();

private:
    qsizetype indexOf(const QUuid& taskId) const;
    // Writes one entry in place (always notifies).
    void replaceEntry(qsizetype index, TaskItem task);
    // Writes the entry with this id if it is still listed.
    void replaceById(const QUuid& taskId, TaskItem task);
    void appendEntries(const QList<TaskItem>& tasks);
    QList<TaskItem> ownOf(const QList<TaskItem>& created) const;
    // Removes every entry with this id (notifies when one went).
    bool removeAll(const QUuid& taskId);
    TaskSounds& sounds() const;

    std::shared_ptr<TaskRepositoring> repository_;
    QUuid projectId_;
    std::optional<QUuid> workspaceId_;
    std::optional<QUuid> authorId_;
    std::shared_ptr<CaptureRosters> rosters_;
    CaptureService capture_;
    QList<TaskItem> tasks_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    QSet<QUuid> selection_;
    TaskSounds* sounds_ = nullptr;
    SnapshotCache* snapshots_ = nullptr;
};

}  // namespace velmora
