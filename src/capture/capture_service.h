#pragma once
// The capture service: what a parsed capture sentence describes becomes tasks on the backend
// (with assignees, calendar blocks, checklist items, watchers, chain links and files), and the
// tasks given to AI members are handed over afterwards. One outcome per capture.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "capture/task_sentence.h"
#include "models/calendar_block.h"
#include "models/project.h"
#include "models/task_item.h"

namespace velmora {

class AiRunRepositoring;
class CalendarRepositoring;
class TaskDetailRepositoring;
class TaskRepositoring;
struct Repositories;

class CaptureService {
public:
    // A file pasted, dropped or chosen in the capture box.
    struct Attachment {
        QUuid id;
        QString name;
        QByteArray data;
        friend bool operator==(const Attachment&, const Attachment&) = default;
    };

    // A new task for an AI member to take.
    struct AiHandover {
        QUuid taskId;
        QString taskTitle;
        QUuid memberId;
        QString memberName;
    };

    struct Outcome {
        QList<TaskItem> created;            // in creation order
        QStringList unresolvedNames;        // distinct, ascending (case-sensitive)
        QSet<QUuid> keptOffline;            // created while offline, waiting in the outbox
        QStringList peopleNotTold;          // distinct, ascending (case-sensitive)
        QList<AiHandover> aiHandovers;      // in creation order
        bool blockRefused = false;
        QList<CalendarBlock> blocksPlaced;
        QStringList attachmentsFailed;      // in the order of the files given

        // "Nothing to create", the one task's title, or "N tasks created".
        QString summary() const;
    };

    CaptureService(std::shared_ptr<TaskRepositoring> tasks, std::shared_ptr<TaskDetailRepositoring> details,
                   std::shared_ptr<CalendarRepositoring> calendar);
    static CaptureService from(const Repositories& repositories);

    const std::shared_ptr<TaskRepositoring>& taskRepository() const { return taskRepository_; }
    const std::shared_ptr<TaskDetailRepositoring>& detailRepository() const { return detailRepository_; }
    const std::shared_ptr<CalendarRepositoring>& calendarRepository() const { return calendarRepository_; }

    // The first active inbox project, else the first active project.
    static std::optional<Project> fallbackProject(const QList<Project>& projects);

    // Creates one task per titled result, one write at a time, nothing undone. A creation that
    // fails for lack of network is queued in the outbox and counts as created. Only a creation
    // the outbox does not take and a failed assignment end the call (with their AppError);
    // every other failure is dropped or shows in the outcome. `startDate` and `firstTaskId` go
    // to the first task the call creates.
    QCoro::Task<Outcome> create(QList<NaturalTaskResult> results, QUuid fallbackProjectId, std::optional<QUuid> authorId,
                                QSet<QUuid> aiMemberIds, QList<Attachment> attachments,
                                std::optional<QDateTime> startDate = std::nullopt,
                                std::optional<QUuid> firstTaskId = std::nullopt) const;

    // Queues and starts a run for each hand-over, one after another; each failure becomes one
    // text for `report` ("Ann could not take "Title": …"). Never throws.
    static QCoro::Task<void> handOver(QList<AiHandover> handovers, std::shared_ptr<AiRunRepositoring> runs,
                                      std::function<void(const QString&)> report);
    // The failure text of one hand-over.
    static QString handOverFailure(const AiHandover& handover, const QString& message);

private:
    std::shared_ptr<TaskRepositoring> taskRepository_;
    std::shared_ptr<TaskDetailRepositoring> detailRepository_;
    std::shared_ptr<CalendarRepositoring> calendarRepository_;
};

}  // namespace velmora
