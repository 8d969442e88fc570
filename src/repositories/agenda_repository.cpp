#include "repositories/agenda_repository.h"

#include <QJsonObject>
#include <QSet>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "models/day_key.h"
#include "models/free_slots.h"
#include "repositories/repository_support.h"
#include "stores/queued_statuses.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

struct WaitingRow {
    QUuid task_id;
    QString waiter_name;
    std::optional<QString> waiting_title;
    std::optional<QDateTime> waits_at;
    std::optional<QDateTime> waits_deadline;

    static WaitingRow fromJson(const JsonIn& in) {
        return {
            .task_id = in.required<QUuid>("task_id"_L1),
            .waiter_name = in.required<QString>("waiter_name"_L1),
            .waiting_title = in.optional<QString>("waiting_title"_L1),
            .waits_at = in.optional<QDateTime>("waits_at"_L1),
            .waits_deadline = in.optional<QDateTime>("waits_deadline"_L1),
        };
    }
};

}  // namespace

QCoro::Task<QList<TaskItem>> SupabaseAgendaRepository::myOpenTasks(std::optional<QDateTime> before, qint64 limit) {
    QList<TaskItem> tasks;
    try {
        QJsonObject params{{u"p_limit"_s, limit}};
        if (before) params.insert(u"p_before"_s, formatBackendDate(*before));
        tasks = co_await client_.rpc(u"my_open_tasks"_s, params).decode<QList<TaskItem>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    QList<TaskItem> open;
    QSet<QUuid> seen;
    for (TaskItem& task : QueuedStatuses::shared().openTasks(std::move(tasks))) {
        if (seen.contains(task.id)) continue;
        seen.insert(task.id);
        open.append(std::move(task));
    }
    co_return open;
}

QCoro::Task<QList<TaskItem>> SupabaseAgendaRepository::tasksByIds(QList<QUuid> taskIds) {
    if (taskIds.isEmpty()) co_return QList<TaskItem>();
    QList<TaskItem> tasks;
    try {
        tasks = co_await client_.from(u"tasks"_s)
                    .select(TaskItem::selectWithAssignees() + u", projects!inner(archived)"_s)
                    .in(u"id"_s, uuidFilterValues(taskIds))
                    .eq(u"projects.archived"_s, false)
                    .neq(u"status"_s, u"done"_s)
                    .decode<QList<TaskItem>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return QueuedStatuses::shared().openTasks(std::move(tasks));
}

QCoro::Task<QList<CoachPlan::WaitRow>> SupabaseAgendaRepository::whoWaitsOnMe() {
    QList<WaitingRow> rows;
    try {
        const PostgrestResponse reply = co_await client_.rpc(u"who_waits_on_me"_s).execute();
        if (reply.body.trimmed() != "null") rows = reply.decode<QList<WaitingRow>>();
    } catch (...) {
        co_return QList<CoachPlan::WaitRow>();  // the coach plans without them
    }
    const QTimeZone& zone = planningCalendar();
    QList<CoachPlan::WaitRow> waits;
    for (const WaitingRow& row : rows) {
        const std::optional<QDateTime> moment = row.waits_at ? row.waits_at : row.waits_deadline;
        if (!moment) continue;
        waits.append({
            .taskId = uuidUpper(row.task_id),
            .name = row.waiter_name,
            .title = row.waiting_title,
            .day = dayKeyString(*moment, zone),
            .at = row.waits_at ? std::optional<qint64>(minutesOfDay(*row.waits_at, zone)) : std::nullopt,
        });
    }
    co_return waits;
}

QHash<qint64, qint64> SupabaseAgendaRepository::freeMinutesByDay(const QList<AvailabilityRule>& rules, const Calendar& calendar,
                                                               const QDateTime& date) {
    QHash<qint64, qint64> minutes;
    const QDateTime dayStart = calendar.startOfDay(date);
    const int weekday = calendar.weekday(dayStart);
    for (qint64 index = 0; index < 7; ++index) {
        const std::optional<QDateTime> day = calendar.adding(index - (weekday - 1), CalendarUnit::day, dayStart);
        if (!day) continue;
        qint64 sum = 0;
        for (const FreeSlots::Interval& window : FreeSlots::workingHours(rules, *day, calendar)) {
            const qint64 length = window.start.secsTo(window.end) / 60;
            if (length >= 1) sum += length;
        }
        minutes.insert(index, sum);
    }
    for (const qint64 value : std::as_const(minutes))
        if (value > 0) return minutes;
    return {{1, 480}, {2, 480}, {3, 480}, {4, 480}, {5, 480}};
}

}  // namespace velmora
