#include "sync/notification_planning.h"

#include <QPointer>

#include "foundation/uuid_source.h"
#include "models/calendar_block.h"
#include "repositories/calendar_repository.h"
#include "repositories/notification_repository.h"

namespace velmora {
using namespace Qt::StringLiterals;

NotificationPlanning::NotificationPlanning(std::shared_ptr<NotificationRepositoring> notifications,
                                           std::shared_ptr<CalendarRepositoring> calendar, Proposer proposer, QObject* parent)
    : QObject(parent), notifications_(std::move(notifications)), calendar_(std::move(calendar)), proposer_(std::move(proposer)) {}

void NotificationPlanning::setPlans(QHash<QUuid, NotificationFeed::TaskPlan> plans) {
    if (plans_ == plans) return;
    plans_ = std::move(plans);
    emit plansChanged();
}

void NotificationPlanning::setPlanningId(std::optional<QUuid> id) {
    if (planningId_ == id) return;
    planningId_ = id;
    emit planningIdChanged();
}

QCoro::Task<void> NotificationPlanning::load(QUuid userId, QList<NotificationFeed::Item> items) {
    QList<QUuid> taskIds;
    for (const NotificationFeed::Item& item : items)
        if (item.kind == NotificationFeed::Kind::assigned && item.notification.taskId) taskIds.append(*item.notification.taskId);
    if (taskIds.isEmpty()) co_return;
    QPointer<NotificationPlanning> self(this);
    QHash<QUuid, NotificationFeed::TaskPlan> loaded;
    try {
        loaded = co_await notifications_->taskPlans(userId, taskIds);
    } catch (...) {
        co_return;  // the bell keeps what it showed
    }
    if (self) setPlans(std::move(loaded));
}

QCoro::Task<NotificationPlanning::Outcome> NotificationPlanning::plan(NotificationFeed::Item item, QUuid userId, QDateTime now,
                                                                      QTimeZone zone) {
    const std::optional<QUuid> taskId = item.notification.taskId;
    if (!taskId) co_return Outcome::notPlanned();
    const auto entry = plans_.constFind(*taskId);
    if (entry == plans_.cend() || !entry->workspaceId) co_return Outcome::notPlanned();
    if (inFlight_.contains(*taskId)) co_return Outcome::notPlanned();  // a second click books no second block
    const QUuid workspaceId = *entry->workspaceId;

    QPointer<NotificationPlanning> self(this);
    inFlight_.insert(*taskId);
    setPlanningId(*taskId);
    const auto finish = [self, id = *taskId](Outcome outcome) {
        if (self) {
            self->inFlight_.remove(id);
            self->setPlanningId(std::nullopt);
        }
        return outcome;
    };

    QList<ScheduleProposal> proposals;
    try {
        const std::shared_ptr<ScheduleProposing> engine = proposer_ ? proposer_({*taskId}) : nullptr;
        if (!engine) co_return finish(Outcome::failed());
        proposals = co_await engine->propose(ScheduleIntent{}, userId, workspaceId, now);
    } catch (...) {
        co_return finish(Outcome::failed());
    }
    const auto proposal = std::find_if(proposals.cbegin(), proposals.cend(), [&](const ScheduleProposal& p) { return p.taskId == *taskId; });
    if (proposal == proposals.cend()) co_return finish(Outcome::notPlanned());

    BlockInsert block;
    block.id = UuidSource::system().next();
    block.taskId = *taskId;
    block.userId = userId;
    block.startTime = proposal->start;
    block.endTime = proposal->end;
    block.source = CalendarBlockSource::planned;
    try {
        co_await calendar_->insertBlock(block);
    } catch (...) {
        co_return finish(Outcome::failed());
    }
    if (self) {
        if (const auto stored = self->plans_.constFind(*taskId); stored != self->plans_.cend()) {
            QHash<QUuid, NotificationFeed::TaskPlan> updated = self->plans_;
            updated[*taskId].next = proposal->start;
            self->setPlans(std::move(updated));
        }
    }
    co_return finish(Outcome::planned(u"Planned for "_s + NotificationFeed::whenText(proposal->start, now, zone)));
}

}  // namespace velmora
