// The task list's creations (with task_list_view_model.cpp): a typed sentence from the list's
// "Add a task" field, and a chain drawn on the project calendar with its booked time.
#include <QPointer>

#include "capture/capture_rosters.h"
#include "capture/task_sentence_reader.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "foundation/day_conversions.h"
#include "foundation/uuid_source.h"
#include "models/blank_text.h"
#include "repositories/calendar_repository.h"
#include "repositories/repositories.h"
#include "repositories/repository_support.h"
#include "tasks/task_list_view_model.h"

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

bool hasTitledPart(const QList<NaturalTaskResult>& chain) {
    return std::any_of(chain.cbegin(), chain.cend(), [](const NaturalTaskResult& part) { return !part.title.isEmpty(); });
}

}  // namespace

// The created tasks this list shows: those that landed in its project, in creation order.
QList<TaskItem> TaskListViewModel::ownOf(const QList<TaskItem>& created) const {
    QList<TaskItem> own;
    for (const TaskItem& task : created)
        if (task.projectId == projectId_) own.append(task);
    return own;
}

std::optional<QString> TaskListViewModel::outcomeMessage(const CaptureService::Outcome& outcome, bool reportsRefusedTime) {
    if (!outcome.unresolvedNames.isEmpty())
        return u"Left "_s + outcome.unresolvedNames.join(u", "_s) +
               u" unassigned: more than one teammate answers to that name."_s;
    if (reportsRefusedTime && outcome.blockRefused) return u"The task is in, the time did not stick."_s;
    return std::nullopt;
}

QCoro::Task<void> TaskListViewModel::quickAdd(QString text) {
    if (trimBlanks(text).isEmpty()) co_return;
    QPointer<TaskListViewModel> self(this);
    const CaptureService capture = capture_;
    const std::shared_ptr<CaptureRosters> rosters = rosters_;
    const QDateTime now = Clock::system().now();
    QUuid fallbackProjectId = projectId_;
    QSet<QUuid> aiMemberIds;
    QList<NaturalTaskResult> chain;
    if (rosters && workspaceId_) {
        const QUuid workspaceId = *workspaceId_;
        CaptureRosters::Resolved resolved = co_await rosters->resolve(text, workspaceId, now);
        if (!self) co_return;
        chain = resolved.segments;
        if (resolved.workspaceId != workspaceId) {
            const std::optional<Project> project =
                resolved.roster ? CaptureService::fallbackProject(resolved.roster->projects) : std::nullopt;
            if (!project) {
                setErrorMessage(u"That workspace has no project to put it in yet."_s);
                co_return;
            }
            fallbackProjectId = project->id;
        }
        if (resolved.roster) aiMemberIds = resolved.roster->aiMemberIds;
    } else {
        chain = NaturalLanguageTask::parseChain(text, ParseOptions{.now = now});
    }
    if (!hasTitledPart(chain)) co_return;

    CaptureService::Outcome outcome;
    std::exception_ptr failure;
    try {
        const QList<CaptureService::Attachment> noFiles;
        outcome = co_await capture.create(chain, fallbackProjectId, authorId_, aiMemberIds, noFiles);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        showFailure(failure);
        co_return;
    }
    appendEntries(ownOf(outcome.created));
    if (const std::optional<QString> message = outcomeMessage(outcome, true)) setErrorMessage(*message);
    if (!outcome.aiHandovers.isEmpty()) {
        // The hand-overs run on; a failure lands on the list only while it still exists.
        runInBackground(CaptureService::handOver(outcome.aiHandovers, Repositories::current().aiRuns,
                                                 [self](const QString& text) {
                                                     if (self) self->setErrorMessage(text);
                                                 }));
    }
}

QCoro::Task<bool> TaskListViewModel::createFromCalendar(QuickCreateTasks request, QUuid userId,
                                                        std::optional<CaptureService> capture,
                                                        std::shared_ptr<CalendarRepositoring> calendar) {
    QPointer<TaskListViewModel> self(this);
    const Repositories& bundle = Repositories::current();
    const CaptureService service = capture ? *capture : CaptureService::from(bundle);
    const std::shared_ptr<CalendarRepositoring> blocks = calendar ? calendar : bundle.calendar;
    const QuickCreateTasks resolved = request.prepared();
    const QDateTime startDay = localDayToUtcMidnight(resolved.start, Calendar::current().timeZone());

    CaptureService::Outcome outcome;
    std::exception_ptr failure;
    try {
        const QList<CaptureService::Attachment> noFiles;
        outcome = co_await service.create(resolved.chain, resolved.fallbackProjectId, userId, resolved.aiMemberIds, noFiles,
                                          startDay);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return false;
    if (failure) {
        showFailure(failure);
        co_return false;
    }
    if (outcome.created.isEmpty()) co_return false;

    BlockInsert block{.id = UuidSource::system().next(),
                      .taskId = outcome.created.first().id,
                      .userId = userId,
                      .startTime = resolved.start,
                      .endTime = resolved.end,
                      .source = CalendarBlockSource::planned,
                      .createdBy = std::nullopt};
    try {
        if (blocks) co_await blocks->insertBlock(std::move(block));
    } catch (...) {
        // A refused booking leaves the tasks created; nothing is said.
    }
    if (!self) co_return true;
    appendEntries(ownOf(outcome.created));
    if (const std::optional<QString> message = outcomeMessage(outcome, false)) setErrorMessage(*message);
    co_return true;
}

}  // namespace velmora
