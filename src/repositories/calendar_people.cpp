// The calendar repository's answers about people: working hours, busy times, and the lists a
// person's calendar and pages are drawn from.
#include <QJsonArray>
#include <QJsonObject>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/async.h"
#include "foundation/backend_date.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/calendar_repository.h"
#include "repositories/calendar_rows.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kTasks = u"tasks"_s;
const QString kTeamBusy = u"team-busy"_s;

TeamBusyAnswer answerOf(QList<TeamBusySlot> slots_) {
    TeamBusyAnswer answer;
    answer.slots_ = std::move(slots_);
    return answer;
}

}  // namespace

const QString& SupabaseCalendarRepository::itemColumns() {
    static const QString columns =
        u"id,kind,ref_id,task_id,title,start_at,end_at,all_day,    accent_source,accent_hex,origin,state,container_id,editable"_s;
    return columns;
}

const QString& SupabaseCalendarRepository::doneTaskColumns() {
    static const QString columns = u"id, title, completed_at, projects(color), task_assignees!inner(user_id)"_s;
    return columns;
}

const QString& SupabaseCalendarRepository::dueTaskColumns() {
    static const QString columns = u"id, title, deadline, projects!inner(color, archived), task_assignees!inner(user_id)"_s;
    return columns;
}

// ---- hours and busy times ---------------------------------------------------------------

QCoro::Task<TeamHours> SupabaseCalendarRepository::teamHours(QList<QUuid> people, QString firstDay, QString lastDay) {
    if (people.isEmpty()) co_return TeamHours::empty();
    TeamHours hours;
    const SupabaseClient& client = client_;
    const QList<FilterValue> ids = uuidFilterValues(people);
    CancellableTask readRules = [&client, &hours, ids](CancellationToken cancel) -> QCoro::Task<void> {
        hours.rules = co_await client.from(u"availability_rules"_s)
                          .select()
                          .in(u"user_id"_s, ids)
                          .decode<QList<AvailabilityRule>>(cancel);
    };
    CancellableTask readOverrides = [&client, &hours, ids, firstDay, lastDay](CancellationToken cancel) -> QCoro::Task<void> {
        hours.overrides = co_await client.from(u"availability_overrides"_s)
                              .select()
                              .in(u"user_id"_s, ids)
                              .gte(u"date"_s, firstDay)
                              .lte(u"date"_s, lastDay)
                              .decode<QList<AvailabilityOverride>>(cancel);
    };
    try {
        co_await runSideBySide(std::move(readRules), std::move(readOverrides));
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return hours;
}

QCoro::Task<TeamBusyAnswer> SupabaseCalendarRepository::teamBusy(QUuid workspaceId, QDateTime start, QDateTime end) {
    const QString startText = formatBackendDate(start);
    const QString endText = formatBackendDate(end);
    try {
        const QJsonObject body{{u"workspace_id"_s, uuidUpper(workspaceId)}, {u"start"_s, startText}, {u"end"_s, endText}};
        co_return co_await functions_.invokeEdgeFunctionDecoding<TeamBusyAnswer>(kTeamBusy, body);
    } catch (...) {
        // Whatever went wrong with the function, the database answers instead.
    }
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}, {u"p_start"_s, startText}, {u"p_end"_s, endText}};
        co_return answerOf(co_await client_.rpc(u"get_team_busy"_s, params).decode<QList<TeamBusySlot>>());
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TeamBusyAnswer> SupabaseCalendarRepository::peopleBusy(QList<QUuid> people, QDateTime start, QDateTime end) {
    if (people.size() > peopleBusyLimit) people.resize(peopleBusyLimit);
    if (people.isEmpty()) co_return TeamBusyAnswer::empty();
    const QJsonArray ids = idTexts(people);
    const QString startText = formatBackendDate(start);
    const QString endText = formatBackendDate(end);
    try {
        const QJsonObject body{{u"user_ids"_s, ids}, {u"start"_s, startText}, {u"end"_s, endText}};
        co_return co_await functions_.invokeEdgeFunctionDecoding<TeamBusyAnswer>(kTeamBusy, body);
    } catch (...) {
        // Whatever went wrong with the function, the database answers instead.
    }
    try {
        const QJsonObject params{{u"p_user_ids"_s, ids}, {u"p_start"_s, startText}, {u"p_end"_s, endText}};
        co_return answerOf(co_await client_.rpc(u"get_people_busy"_s, params).decode<QList<TeamBusySlot>>());
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// ---- a person's schedule lists ----------------------------------------------------------

QCoro::Task<QList<CalendarItem>> SupabaseCalendarRepository::calendarItems(QUuid userId, QDateTime from, QDateTime to) {
    try {
        const QJsonObject params{{u"p_user"_s, uuidUpper(userId)},
                                 {u"p_from"_s, formatBackendDate(from)},
                                 {u"p_to"_s, formatBackendDate(to)}};
        co_return co_await client_.rpc(u"calendar_items"_s, params).select(itemColumns()).decode<QList<CalendarItem>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QSet<QUuid>> SupabaseCalendarRepository::memberScheduledTaskIds(QUuid userId, QDateTime from) {
    QSet<QUuid> ids;
    try {
        const QJsonObject params{{u"p_user_id"_s, uuidUpper(userId)}, {u"p_from"_s, formatBackendDate(from)}};
        const QList<calendar_rows::ScheduledTaskRow> rows =
            co_await client_.rpc(u"get_member_scheduled_task_ids"_s, params).decode<QList<calendar_rows::ScheduledTaskRow>>();
        for (const calendar_rows::ScheduledTaskRow& row : rows)
            if (!row.taskId.isNull()) ids.insert(row.taskId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return ids;
}

QCoro::Task<QList<DoneTask>> SupabaseCalendarRepository::doneTasks(QUuid userId, QDateTime from, QDateTime to) {
    try {
        co_return co_await client_.from(kTasks)
            .select(doneTaskColumns())
            .eq(u"status"_s, u"done"_s)
            .eq(u"task_assignees.user_id"_s, userId)
            .gte(u"completed_at"_s, formatBackendDate(from))
            .lt(u"completed_at"_s, formatBackendDate(to))
            .order(u"completed_at"_s, true, false)
            .decode<QList<DoneTask>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<DoneTask>> SupabaseCalendarRepository::doneTasksPage(QUuid userId, qint64 offset, qint64 count) {
    // An empty page is no range the backend can name.
    if (count < 1) co_return QList<DoneTask>();
    try {
        co_return co_await client_.from(kTasks)
            .select(doneTaskColumns())
            .eq(u"status"_s, u"done"_s)
            .eq(u"task_assignees.user_id"_s, userId)
            .not_(u"completed_at"_s, u"is"_s, nullptr)
            .order(u"completed_at"_s, false, false)
            .range(offset, offset + count - 1)
            .decode<QList<DoneTask>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<DueTask>> SupabaseCalendarRepository::dueTasks(QUuid userId, QDateTime from, QDateTime to) {
    try {
        co_return co_await client_.from(kTasks)
            .select(dueTaskColumns())
            .neq(u"status"_s, u"done"_s)
            .eq(u"task_assignees.user_id"_s, userId)
            .eq(u"projects.archived"_s, false)
            .gte(u"deadline"_s, formatBackendDate(from))
            .lt(u"deadline"_s, formatBackendDate(to))
            .order(u"deadline"_s, true, false)
            .decode<QList<DueTask>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseCalendarRepository::notifyScheduledFor(QUuid userId, qint64 count, std::optional<QUuid> taskId) {
    if (count < 1) co_return;
    try {
        QJsonObject params{{u"p_user_id"_s, uuidUpper(userId)}, {u"p_count"_s, count}};
        if (taskId) params.insert(u"p_task_id"_s, uuidUpper(*taskId));
        co_await client_.rpc(u"notify_scheduled_for"_s, params).execute();
    } catch (...) {
        // Best effort: the booking stands whether or not the teammate hears of it.
    }
}

}  // namespace velmora
