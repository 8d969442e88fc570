// The calendar repository's held time slots and the people invited to them.
#include <QJsonObject>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/calendar_repository.h"
#include "repositories/deleted_rows.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kSlots = u"time_slots"_s;
const QString kSlotMembers = u"time_slot_members"_s;

struct MembershipRow {
    QUuid slot_id;
    QUuid user_id;
    QUuid added_by;

    void toJson(JsonOut& out) const {
        out.write("slot_id"_L1, slot_id);
        out.write("user_id"_L1, user_id);
        out.write("added_by"_L1, added_by);
    }
};

void requireSlotTimes(const QDateTime& start, const QDateTime& end) {
    if (!(end > start)) throw AppError::invalidInput(u"A slot has to end after it starts."_s);
}

}  // namespace

const QString& SupabaseCalendarRepository::slotColumns() {
    static const QString columns = u"id, workspace_id, user_id, series_id, title, start_time, end_time, color, area_id"_s;
    return columns;
}

QCoro::Task<QList<TimeSlot>> SupabaseCalendarRepository::heldTimeSlots(std::optional<QUuid> workspaceId, QUuid userId,
                                                                      QDateTime from, QDateTime to) {
    try {
        const QJsonObject params{{u"p_user"_s, uuidUpper(userId)},
                                 {u"p_from"_s, formatBackendDate(from)},
                                 {u"p_to"_s, formatBackendDate(to)}};
        PostgrestBuilder query = client_.rpc(u"held_time_slots"_s, params);
        if (workspaceId) query.eq(u"workspace_id"_s, *workspaceId);
        co_return co_await query.select(slotColumns()).order(u"start_time"_s, true, false).decode<QList<TimeSlot>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<TimeSlot>> SupabaseCalendarRepository::insertTimeSlots(QList<TimeSlotInsert> slots_) {
    if (slots_.isEmpty()) co_return QList<TimeSlot>();
    try {
        for (const TimeSlotInsert& slot : slots_) requireSlotTimes(slot.startTime, slot.endTime);
        co_return co_await client_.from(kSlots).insert(bodiesOf(slots_)).select(slotColumns()).decode<QList<TimeSlot>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<TimeSlot>> SupabaseCalendarRepository::updateSlotsWhere(QString column, QUuid id, TimeSlotUpdate update) {
    const QList<TimeSlot> changed = co_await client_.from(kSlots)
                                        .update(bodyOf(update))
                                        .eq(column, id)
                                        .select(slotColumns())
                                        .decode<QList<TimeSlot>>();
    if (changed.isEmpty()) throw AppError::invalidInput(u"That slot is not yours to change."_s);
    co_return changed;
}

QCoro::Task<TimeSlot> SupabaseCalendarRepository::updateTimeSlot(QUuid slotId, TimeSlotUpdate update) {
    try {
        if (update.startTime && update.endTime) requireSlotTimes(*update.startTime, *update.endTime);
        const QList<TimeSlot> changed = co_await updateSlotsWhere(u"id"_s, slotId, std::move(update));
        co_return changed.first();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseCalendarRepository::updateSlotSeries(QUuid seriesId, TimeSlotUpdate update) {
    // A change of the whole series never moves its occurrences.
    update.startTime.reset();
    update.endTime.reset();
    if (update.isEmpty()) co_return;
    try {
        co_await updateSlotsWhere(u"series_id"_s, seriesId, std::move(update));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseCalendarRepository::deleteTimeSlot(QUuid slotId) {
    try {
        co_await DeletedRows::deleteProving(client_, kSlots, u"id"_s, slotId, u"slot"_s);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseCalendarRepository::deleteSlotSeries(QUuid seriesId) {
    try {
        co_await DeletedRows::deleteProving(client_, kSlots, u"series_id"_s, seriesId, u"slot"_s);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<QUuid>> SupabaseCalendarRepository::seriesSlotIds(QUuid seriesId, QDateTime from) {
    QList<QUuid> ids;
    try {
        const QList<IdRow> rows = co_await client_.from(kSlots)
                                          .select(u"id")
                                          .eq(u"series_id"_s, seriesId)
                                          .gte(u"start_time"_s, formatBackendDate(from))
                                          .decode<QList<IdRow>>();
        for (const IdRow& row : rows) ids.append(row.id);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return ids;
}

QCoro::Task<QList<TimeSlotMember>> SupabaseCalendarRepository::slotMembers(QUuid slotId) {
    try {
        co_return co_await client_.from(kSlotMembers)
            .select(u"slot_id, user_id, status")
            .eq(u"slot_id"_s, slotId)
            .order(u"created_at"_s, true, false)
            .decode<QList<TimeSlotMember>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseCalendarRepository::addSlotMembers(QList<QUuid> slotIds, QList<QUuid> userIds, QUuid addedBy) {
    QList<MembershipRow> rows;
    rows.reserve(slotIds.size() * userIds.size());
    for (const QUuid& slotId : slotIds)
        for (const QUuid& userId : userIds) rows.append({slotId, userId, addedBy});
    if (rows.isEmpty()) co_return;
    try {
        co_await client_.from(kSlotMembers).upsert(bodiesOf(rows), u"slot_id,user_id"_s, true).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseCalendarRepository::removeSlotMembers(QList<QUuid> slotIds, QList<QUuid> userIds, bool onlyDeclined) {
    if (slotIds.isEmpty() || userIds.isEmpty()) co_return;
    try {
        PostgrestBuilder query = client_.from(kSlotMembers)
                                     .delete_()
                                     .in(u"slot_id"_s, uuidFilterValues(slotIds))
                                     .in(u"user_id"_s, uuidFilterValues(userIds));
        if (onlyDeclined) query.eq(u"status"_s, u"declined"_s);
        co_await query.execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
