#include "repositories/notification_repository.h"

#include <QSet>
#include <QTimeZone>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/async.h"
#include "foundation/backend_date.h"
#include "foundation/clock.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kNotifications = u"notifications"_s;

struct PlanTaskRow {
    struct Project {
        std::optional<QUuid> workspaceId;
        static Project fromJson(const JsonIn& in) { return {.workspaceId = in.optional<QUuid>("workspace_id"_L1)}; }
    };
    QUuid id;
    QString status;
    std::optional<QDateTime> deadline;
    std::optional<Project> project;

    static PlanTaskRow fromJson(const JsonIn& in) {
        return {
            .id = in.required<QUuid>("id"_L1),
            .status = in.required<QString>("status"_L1),
            .deadline = in.optional<QDateTime>("deadline"_L1),
            .project = in.optional<Project>("project"_L1),
        };
    }
};

struct PlanBlockRow {
    QUuid taskId;
    QDateTime startTime;
    static PlanBlockRow fromJson(const JsonIn& in) {
        return {.taskId = in.required<QUuid>("task_id"_L1), .startTime = in.required<QDateTime>("start_time"_L1)};
    }
};

QJsonObject readNow() { return QJsonObject{{u"read_at"_s, formatBackendDate(Clock::system().now())}}; }

}  // namespace

const QString& SupabaseNotificationRepository::notificationColumns() {
    static const QString columns = u"*, actor:profiles!actor_id(*)"_s;
    return columns;
}

QCoro::Task<QList<AppNotification>> SupabaseNotificationRepository::notifications(QUuid userId, qint64 limit) {
    try {
        co_return co_await client_.from(kNotifications)
            .select(notificationColumns())
            .eq(u"user_id"_s, userId)
            .order(u"created_at"_s, false, false)
            .limit(limit)
            .decode<QList<AppNotification>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AppNotification>> SupabaseNotificationRepository::unreadSince(QUuid userId, QDateTime since, qint64 limit) {
    try {
        co_return co_await client_.from(kNotifications)
            .select(notificationColumns())
            .eq(u"user_id"_s, userId)
            .is(u"read_at"_s, nullptr)
            .gt(u"created_at"_s, formatBackendDate(since))
            .order(u"created_at"_s, false, false)
            .limit(limit)
            .decode<QList<AppNotification>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseNotificationRepository::markRead(QUuid id) {
    const QJsonObject patch = readNow();
    try {
        co_await client_.from(kNotifications)
            .update(patch)
            .eq(u"id"_s, id)
            .returning(PostgrestBuilder::Returning::representation)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseNotificationRepository::markAllRead(QUuid userId) {
    const QJsonObject patch = readNow();
    try {
        co_await client_.from(kNotifications)
            .update(patch)
            .eq(u"user_id"_s, userId)
            .is(u"read_at"_s, nullptr)
            .returning(PostgrestBuilder::Returning::representation)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseNotificationRepository::delete_(QUuid id) {
    try {
        co_await deleteRows(client_, kNotifications, u"id"_s, id);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QHash<QUuid, NotificationFeed::TaskPlan>> SupabaseNotificationRepository::taskPlans(QUuid userId,
                                                                                                 QList<QUuid> taskIds) {
    QList<QUuid> ids;
    QSet<QUuid> seen;
    for (const QUuid& id : taskIds)
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    if (ids.isEmpty()) co_return QHash<QUuid, NotificationFeed::TaskPlan>();
    const QDateTime startOfToday =
        Clock::system().now().toTimeZone(QTimeZone::systemTimeZone()).date().startOfDay(QTimeZone::systemTimeZone());

    QList<PlanTaskRow> tasks;
    QList<PlanBlockRow> blocks;
    const SupabaseClient& client = client_;
    // The block read's failure is the one reported, even when the task read failed first.
    CancellableTask readBlocks = [&](CancellationToken cancel) -> QCoro::Task<void> {
        blocks = co_await client.from(u"calendar_blocks"_s)
                     .select(u"task_id, start_time")
                     .eq(u"user_id"_s, userId)
                     .in(u"task_id"_s, uuidFilterValues(ids))
                     .gte(u"end_time"_s, formatBackendDate(startOfToday))
                     .order(u"start_time"_s, true, false)
                     .decode<QList<PlanBlockRow>>(cancel);
    };
    CancellableTask readTasks = [&](CancellationToken cancel) -> QCoro::Task<void> {
        tasks = co_await client.from(u"tasks"_s)
                    .select(u"id, status, deadline, project:projects(workspace_id)")
                    .in(u"id"_s, uuidFilterValues(ids))
                    .decode<QList<PlanTaskRow>>(cancel);
    };
    try {
        co_await runSideBySide(std::move(readBlocks), std::move(readTasks));
    } catch (...) {
        throw AppError::fromCurrent();
    }

    QHash<QUuid, QDateTime> next;
    for (const PlanBlockRow& block : blocks)
        if (!next.contains(block.taskId)) next.insert(block.taskId, block.startTime);
    QHash<QUuid, NotificationFeed::TaskPlan> plans;
    for (const PlanTaskRow& task : tasks) {
        const auto it = next.constFind(task.id);
        plans.insert(task.id, NotificationFeed::TaskPlan{
                                  .status = task.status,
                                  .deadline = task.deadline,
                                  .next = it == next.constEnd() ? std::nullopt : std::optional<QDateTime>(*it),
                                  .workspaceId = task.project ? task.project->workspaceId : std::nullopt,
                              });
    }
    co_return plans;
}

}  // namespace velmora
