// The calendar repository's blocks and events; held slots are in calendar_slots.cpp, hours, busy
// times and a person's lists in calendar_people.cpp.
#include "repositories/calendar_repository.h"

#include <QJsonObject>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/calendar_rows.h"
#include "repositories/deleted_rows.h"
#include "repositories/repository_support.h"
#include "stores/queued_statuses.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

using calendar_rows::ScheduledTaskRow;

const QString kBlocks = u"calendar_blocks"_s;
const QString kEvents = u"calendar_events"_s;

void requireEventTimes(const QDateTime& start, const QDateTime& end) {
    if (!(end > start)) throw AppError::invalidInput(u"An event has to end after it starts."_s);
}

}  // namespace

const QString& SupabaseCalendarRepository::blockColumns() {
    static const QString columns = u"*, tasks(title, priority, status, projects(id, workspace_id, name, color, is_inbox))"_s;
    return columns;
}

const QString& SupabaseCalendarRepository::eventColumns() {
    static const QString columns =
        u"id, workspace_id, user_id, title, description, start_time, end_time, is_all_day, event_type, source, color, "
        "guest_emails, meeting_provider, meeting_url, booking_id, google_event_id, synced_from_google, "
        "responses:calendar_event_responses(email,response)"_s;
    return columns;
}

// ---- blocks -----------------------------------------------------------------------------

QCoro::Task<CalendarBlock> SupabaseCalendarRepository::insertBlock(BlockInsert block) {
    try {
        countLocalWrite();
        co_return co_await client_.from(kBlocks).insert(bodyOf(block)).select(blockColumns()).single().decode<CalendarBlock>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<CalendarBlock> SupabaseCalendarRepository::moveBlock(QUuid blockId, QDateTime start, QDateTime end) {
    try {
        if (!(end > start)) throw AppError::invalidInput(u"A scheduled task has to end after it starts."_s);
        countLocalWrite();
        const BlockTimeUpdate update{.startTime = start, .endTime = end};
        co_return co_await client_.from(kBlocks)
            .update(bodyOf(update))
            .eq(u"id"_s, blockId)
            .select(blockColumns())
            .single()
            .decode<CalendarBlock>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseCalendarRepository::deleteBlock(QUuid blockId) {
    try {
        countLocalWrite();
        co_await DeletedRows::deleteProving(client_, kBlocks, u"id"_s, blockId, u"hour"_s);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<CalendarBlock>> SupabaseCalendarRepository::blocksForUser(QUuid userId, QDateTime from, QDateTime to) {
    QList<CalendarBlock> blocks;
    try {
        blocks = co_await client_.from(kBlocks)
                     .select(blockColumns())
                     .eq(u"user_id"_s, userId)
                     .gte(u"start_time"_s, formatBackendDate(from))
                     .lt(u"start_time"_s, formatBackendDate(to))
                     .order(u"start_time"_s, true, false)
                     .decode<QList<CalendarBlock>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return QueuedStatuses::shared().overlay(std::move(blocks));
}

QCoro::Task<QList<RailBlock>> SupabaseCalendarRepository::railBlocks(QUuid userId, QDateTime from) {
    QList<ScheduledTaskRow> rows;
    try {
        rows = co_await client_.from(kBlocks)
                   .select(u"task_id, end_time")
                   .eq(u"user_id"_s, userId)
                   .gte(u"end_time"_s, formatBackendDate(from))
                   .decode<QList<ScheduledTaskRow>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    QList<RailBlock> rail;
    rail.reserve(rows.size());
    for (const ScheduledTaskRow& row : rows)
        if (!row.taskId.isNull()) rail.append({row.taskId, row.endTime.value_or(from)});
    co_return rail;
}

QCoro::Task<QSet<QUuid>> SupabaseCalendarRepository::scheduledTaskIds(QUuid userId, QDateTime from) {
    QSet<QUuid> ids;
    try {
        const QList<ScheduledTaskRow> rows = co_await client_.from(kBlocks)
                                                 .select(u"task_id")
                                                 .eq(u"user_id"_s, userId)
                                                 .gte(u"end_time"_s, formatBackendDate(from))
                                                 .decode<QList<ScheduledTaskRow>>();
        for (const ScheduledTaskRow& row : rows)
            if (!row.taskId.isNull()) ids.insert(row.taskId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return ids;
}

// ---- events -----------------------------------------------------------------------------

QCoro::Task<CalendarEvent> SupabaseCalendarRepository::insertEvent(CalendarEventInsert event) {
    try {
        requireEventTimes(event.startTime, event.endTime);
        co_return co_await client_.from(kEvents).insert(bodyOf(event)).select(eventColumns()).single().decode<CalendarEvent>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<CalendarEvent>> SupabaseCalendarRepository::insertEvents(QList<CalendarEventInsert> events) {
    if (events.isEmpty()) co_return QList<CalendarEvent>();
    try {
        for (const CalendarEventInsert& event : events) requireEventTimes(event.startTime, event.endTime);
        co_return co_await client_.from(kEvents).insert(bodiesOf(events)).select(eventColumns()).decode<QList<CalendarEvent>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<CalendarEvent> SupabaseCalendarRepository::updateEvent(CalendarEventUpdate update, QUuid eventId) {
    try {
        requireEventTimes(update.startTime, update.endTime);
        co_return co_await client_.from(kEvents)
            .update(bodyOf(update))
            .eq(u"id"_s, eventId)
            .select(eventColumns())
            .single()
            .decode<CalendarEvent>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseCalendarRepository::deleteEvent(QUuid eventId) {
    try {
        co_await DeletedRows::deleteProving(client_, kEvents, u"id"_s, eventId, u"meeting"_s);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<CalendarEvent>> SupabaseCalendarRepository::events(std::optional<QUuid> workspaceId,
                                                                     std::optional<QUuid> userId, QDateTime from,
                                                                     QDateTime to) {
    try {
        PostgrestBuilder query = client_.from(kEvents)
                                     .select(eventColumns())
                                     .gte(u"start_time"_s, formatBackendDate(from))
                                     .lt(u"start_time"_s, formatBackendDate(to));
        if (workspaceId) query.eq(u"workspace_id"_s, *workspaceId);
        if (userId) query.eq(u"user_id"_s, *userId);
        co_return co_await query.order(u"start_time"_s, true, false).decode<QList<CalendarEvent>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseCalendarRepository::respondToEvent(QUuid eventId, InviteAnswer answer) {
    try {
        const QJsonObject params{{u"p_event_id"_s, uuidUpper(eventId)}, {u"p_response"_s, QString(rawValue(answer))}};
        co_await client_.rpc(u"respond_to_event"_s, params).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<bool> SupabaseCalendarRepository::googleEventLinkedElsewhere(QString googleEventId, QUuid excludedEventId) {
    try {
        const QList<IdRow> rows = co_await client_.from(kEvents)
                                      .select(u"id")
                                      .eq(u"google_event_id"_s, googleEventId)
                                      .neq(u"id"_s, excludedEventId)
                                      .limit(1)
                                      .decode<QList<IdRow>>();
        co_return !rows.isEmpty();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
