#pragma once
// Everything the calendar keeps on the backend: time booked for tasks (blocks), events with their
// guests' answers, held time slots and who is invited to them, teammates' working hours and busy
// times, and the lists a person's calendar is drawn from. Every moment goes out as whole-second
// UTC text ("2025-03-07T14:05:00Z"), every id upper-case.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "backend/functions_invoker.h"
#include "models/calendar_block.h"
#include "models/calendar_event.h"
#include "models/calendar_item.h"
#include "models/invite_answer.h"
#include "models/schedule_task_rows.h"
#include "models/team_busy.h"
#include "models/team_hours.h"
#include "models/time_slot.h"

namespace velmora {

class SupabaseClient;

// A task that has time booked, and when that time ends (the task rail).
struct RailBlock {
    QUuid taskId;
    QDateTime endTime;

    friend bool operator==(const RailBlock&, const RailBlock&) = default;
};

// Every failure comes back as AppError. Ranges keep their start and leave out their end. Only the
// three block writes count in LocalWrites (a refused move counts nothing).
class CalendarRepositoring {
public:
    virtual ~CalendarRepositoring() = default;

    // ---- blocks ----
    virtual QCoro::Task<CalendarBlock> insertBlock(BlockInsert block) = 0;
    // Refuses an end not after the start with "A scheduled task has to end after it starts."
    virtual QCoro::Task<CalendarBlock> moveBlock(QUuid blockId, QDateTime start, QDateTime end) = 0;
    // "That hour was not yours to delete." when no row went.
    virtual QCoro::Task<void> deleteBlock(QUuid blockId) = 0;
    // Blocks starting in the range, earliest first, with the task statuses queued offline.
    virtual QCoro::Task<QList<CalendarBlock>> blocksForUser(QUuid userId, QDateTime from, QDateTime to) = 0;
    // Blocks ending at `from` or later; a block without an end ends at `from`.
    virtual QCoro::Task<QList<RailBlock>> railBlocks(QUuid userId, QDateTime from) = 0;
    virtual QCoro::Task<QSet<QUuid>> scheduledTaskIds(QUuid userId, QDateTime from) = 0;

    // ---- events ----
    // Events are refused with "An event has to end after it starts." before anything is sent.
    virtual QCoro::Task<CalendarEvent> insertEvent(CalendarEventInsert event) = 0;
    // One request; one bad item refuses the whole list.
    virtual QCoro::Task<QList<CalendarEvent>> insertEvents(QList<CalendarEventInsert> events) = 0;
    virtual QCoro::Task<CalendarEvent> updateEvent(CalendarEventUpdate update, QUuid eventId) = 0;
    // "That meeting was not yours to delete." when no row went.
    virtual QCoro::Task<void> deleteEvent(QUuid eventId) = 0;
    // Events starting in the range, earliest first, of the workspace and the person when given.
    virtual QCoro::Task<QList<CalendarEvent>> events(std::optional<QUuid> workspaceId, std::optional<QUuid> userId,
                                                     QDateTime from, QDateTime to) = 0;
    virtual QCoro::Task<void> respondToEvent(QUuid eventId, InviteAnswer answer) = 0;
    // Whether another event row than `excludedEventId` still carries the Google event.
    virtual QCoro::Task<bool> googleEventLinkedElsewhere(QString googleEventId, QUuid excludedEventId) = 0;

    // ---- held slots ----
    // The slots the person holds or is in, earliest first; only the workspace's when given.
    virtual QCoro::Task<QList<TimeSlot>> heldTimeSlots(std::optional<QUuid> workspaceId, QUuid userId, QDateTime from,
                                                       QDateTime to) = 0;
    // "A slot has to end after it starts." refuses the whole list before anything is sent.
    virtual QCoro::Task<QList<TimeSlot>> insertTimeSlots(QList<TimeSlotInsert> slots_) = 0;
    // Times are checked only when both change. "That slot is not yours to change." when no row
    // changed.
    virtual QCoro::Task<TimeSlot> updateTimeSlot(QUuid slotId, TimeSlotUpdate update) = 0;
    // Title, colour and area of every occurrence; times never move. Nothing left to change sends
    // nothing.
    virtual QCoro::Task<void> updateSlotSeries(QUuid seriesId, TimeSlotUpdate update) = 0;
    // "That slot was not yours to delete." when no row went.
    virtual QCoro::Task<void> deleteTimeSlot(QUuid slotId) = 0;
    virtual QCoro::Task<void> deleteSlotSeries(QUuid seriesId) = 0;
    // The series' slots starting at `from` or later.
    virtual QCoro::Task<QList<QUuid>> seriesSlotIds(QUuid seriesId, QDateTime from) = 0;
    // Oldest invitation first.
    virtual QCoro::Task<QList<TimeSlotMember>> slotMembers(QUuid slotId) = 0;
    // Every person into every slot; a membership already there keeps its answer.
    virtual QCoro::Task<void> addSlotMembers(QList<QUuid> slotIds, QList<QUuid> userIds, QUuid addedBy) = 0;
    // Takes the people out of the slots; with `onlyDeclined`, only where they declined.
    virtual QCoro::Task<void> removeSlotMembers(QList<QUuid> slotIds, QList<QUuid> userIds, bool onlyDeclined) = 0;

    // ---- hours and busy times ----
    // The people's weekly rules and their overrides dated `firstDay` to `lastDay` (day keys,
    // both kept), read side by side; a failure of the rules wins.
    virtual QCoro::Task<TeamHours> teamHours(QList<QUuid> people, QString firstDay, QString lastDay) = 0;
    // From the busy function; when it fails, from the database alone (nobody unreadable).
    virtual QCoro::Task<TeamBusyAnswer> teamBusy(QUuid workspaceId, QDateTime start, QDateTime end) = 0;
    // The same for at most the first 50 people.
    virtual QCoro::Task<TeamBusyAnswer> peopleBusy(QList<QUuid> people, QDateTime start, QDateTime end) = 0;

    // ---- a person's schedule lists ----
    virtual QCoro::Task<QList<CalendarItem>> calendarItems(QUuid userId, QDateTime from, QDateTime to) = 0;
    virtual QCoro::Task<QSet<QUuid>> memberScheduledTaskIds(QUuid userId, QDateTime from) = 0;
    // The person's tasks finished in the range, earliest first.
    virtual QCoro::Task<QList<DoneTask>> doneTasks(QUuid userId, QDateTime from, QDateTime to) = 0;
    // Rows offset … offset + count − 1 of the person's finished tasks, latest first.
    virtual QCoro::Task<QList<DoneTask>> doneTasksPage(QUuid userId, qint64 offset, qint64 count) = 0;
    // The person's open tasks of live projects due in the range, soonest first.
    virtual QCoro::Task<QList<DueTask>> dueTasks(QUuid userId, QDateTime from, QDateTime to) = 0;
    // Tells the person that `count` tasks were booked for them. Best effort: never fails.
    virtual QCoro::Task<void> notifyScheduledFor(QUuid userId, qint64 count, std::optional<QUuid> taskId) = 0;
};

class SupabaseCalendarRepository final : public CalendarRepositoring {
public:
    static constexpr qsizetype peopleBusyLimit = 50;

    SupabaseCalendarRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<CalendarBlock> insertBlock(BlockInsert block) override;
    QCoro::Task<CalendarBlock> moveBlock(QUuid blockId, QDateTime start, QDateTime end) override;
    QCoro::Task<void> deleteBlock(QUuid blockId) override;
    QCoro::Task<QList<CalendarBlock>> blocksForUser(QUuid userId, QDateTime from, QDateTime to) override;
    QCoro::Task<QList<RailBlock>> railBlocks(QUuid userId, QDateTime from) override;
    QCoro::Task<QSet<QUuid>> scheduledTaskIds(QUuid userId, QDateTime from) override;

    QCoro::Task<CalendarEvent> insertEvent(CalendarEventInsert event) override;
    QCoro::Task<QList<CalendarEvent>> insertEvents(QList<CalendarEventInsert> events) override;
    QCoro::Task<CalendarEvent> updateEvent(CalendarEventUpdate update, QUuid eventId) override;
    QCoro::Task<void> deleteEvent(QUuid eventId) override;
    QCoro::Task<QList<CalendarEvent>> events(std::optional<QUuid> workspaceId, std::optional<QUuid> userId, QDateTime from,
                                             QDateTime to) override;
    QCoro::Task<void> respondToEvent(QUuid eventId, InviteAnswer answer) override;
    QCoro::Task<bool> googleEventLinkedElsewhere(QString googleEventId, QUuid excludedEventId) override;

    QCoro::Task<QList<TimeSlot>> heldTimeSlots(std::optional<QUuid> workspaceId, QUuid userId, QDateTime from,
                                               QDateTime to) override;
    QCoro::Task<QList<TimeSlot>> insertTimeSlots(QList<TimeSlotInsert> slots_) override;
    QCoro::Task<TimeSlot> updateTimeSlot(QUuid slotId, TimeSlotUpdate update) override;
    QCoro::Task<void> updateSlotSeries(QUuid seriesId, TimeSlotUpdate update) override;
    QCoro::Task<void> deleteTimeSlot(QUuid slotId) override;
    QCoro::Task<void> deleteSlotSeries(QUuid seriesId) override;
    QCoro::Task<QList<QUuid>> seriesSlotIds(QUuid seriesId, QDateTime from) override;
    QCoro::Task<QList<TimeSlotMember>> slotMembers(QUuid slotId) override;
    QCoro::Task<void> addSlotMembers(QList<QUuid> slotIds, QList<QUuid> userIds, QUuid addedBy) override;
    QCoro::Task<void> removeSlotMembers(QList<QUuid> slotIds, QList<QUuid> userIds, bool onlyDeclined) override;

    QCoro::Task<TeamHours> teamHours(QList<QUuid> people, QString firstDay, QString lastDay) override;
    QCoro::Task<TeamBusyAnswer> teamBusy(QUuid workspaceId, QDateTime start, QDateTime end) override;
    QCoro::Task<TeamBusyAnswer> peopleBusy(QList<QUuid> people, QDateTime start, QDateTime end) override;

    QCoro::Task<QList<CalendarItem>> calendarItems(QUuid userId, QDateTime from, QDateTime to) override;
    QCoro::Task<QSet<QUuid>> memberScheduledTaskIds(QUuid userId, QDateTime from) override;
    QCoro::Task<QList<DoneTask>> doneTasks(QUuid userId, QDateTime from, QDateTime to) override;
    QCoro::Task<QList<DoneTask>> doneTasksPage(QUuid userId, qint64 offset, qint64 count) override;
    QCoro::Task<QList<DueTask>> dueTasks(QUuid userId, QDateTime from, QDateTime to) override;
    QCoro::Task<void> notifyScheduledFor(QUuid userId, qint64 count, std::optional<QUuid> taskId) override;

    // The column texts, as sent before the client drops their white space.
    static const QString& blockColumns();
    static const QString& eventColumns();
    static const QString& slotColumns();
    static const QString& itemColumns();
    static const QString& doneTaskColumns();
    static const QString& dueTaskColumns();

private:
    // The slots the update changed; "That slot is not yours to change." when none.
    QCoro::Task<QList<TimeSlot>> updateSlotsWhere(QString column, QUuid id, TimeSlotUpdate update);

    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

}  // namespace velmora
