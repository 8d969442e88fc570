// The calendar, area and agenda repositories' requests: select texts, UTC times, refused inputs
// that send nothing, the write count, the busy-time fallback and the agenda's folding of rows.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "repositories/agenda_repository.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid userA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid userB = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-00000000000b}"_s);
const QUuid space = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-00000000000e}"_s);
const QUuid rowId = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);
const QUuid taskA = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid taskB = QUuid::fromString(u"{22222222-0000-4000-8000-000000000002}"_s);

// 14:05 in a zone an hour ahead of UTC goes out as 13:05Z.
const QDateTime from(QDate(2025, 3, 7), QTime(14, 5, 0, 750), QTimeZone("Europe/Rome"));
const QDateTime to = from.addDays(7);
const QString fromText = u"2025-03-07T13:05:00Z"_s;
const QString toText = u"2025-03-14T13:05:00Z"_s;

QByteArray blockRow(const QUuid& task, const char* status) {
    return R"({"id":"CCCCCCCC-0000-4000-8000-00000000000C","task_id":")" + uuidUpper(task).toLatin1() +
           R"(","user_id":"AAAAAAAA-0000-4000-8000-00000000000A","start_time":"2025-03-07T13:05:00Z","end_time":"2025-03-07T14:05:00Z",
           "source":"planned","tasks":{"title":"Write","priority":"high","status":")" +
           status + R"(","projects":{"workspace_id":"EEEEEEEE-0000-4000-8000-00000000000E"}}})";
}

CalendarEventInsert eventAt(const QDateTime& start, const QDateTime& end) {
    return {.workspaceId = space, .userId = userA, .title = u"Sync"_s, .startTime = start, .endTime = end};
}
TimeSlotInsert slotAt(const QDateTime& start, const QDateTime& end) {
    return {space, userA, rowId, u"Focus"_s, start, end, u"#ff0000"_s, std::nullopt};
}

struct CalendarTest : test::RepositoryHarness {
    CalendarRepositoring& calendar() { return *bundle.calendar; }
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
};

TEST_F(CalendarTest, BlockReadsSendTheColumnsAndUtcText) {
    const QString columns = cleanSelect(SupabaseCalendarRepository::blockColumns());
    EXPECT_EQ(columns, u"*,tasks(title,priority,status,projects(id,workspace_id,name,color,is_inbox))"_s);
    test::finish(calendar().blocksForUser(userA, from, to));
    test::finish(calendar().railBlocks(userA, from));
    test::finish(calendar().scheduledTaskIds(userA, from));
    const QString user = uuidUpper(userA);
    EXPECT_EQ(lines(), (QStringList{
                           u"GET calendar_blocks?select="_s + columns + u"&user_id=eq."_s + user + u"&start_time=gte."_s + fromText +
                               u"&start_time=lt."_s + toText + u"&order=start_time.asc.nullslast"_s,
                           u"GET calendar_blocks?select=task_id,end_time&user_id=eq."_s + user + u"&end_time=gte."_s + fromText,
                           u"GET calendar_blocks?select=task_id&user_id=eq."_s + user + u"&end_time=gte."_s + fromText,
                       }));
}

TEST_F(CalendarTest, LoadedBlocksCarryQueuedStatusesAndRailEndsDefaultToFrom) {
    reply("[" + blockRow(taskA, "todo") + "," + blockRow(taskB, "todo") + "]");
    QueuedStatuses::shared().replaceStatuses({{taskA, TaskStatus::done}});
    const QList<CalendarBlock> blocks = test::finish(calendar().blocksForUser(userA, from, to));
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].task->status, TaskStatus::done);
    EXPECT_EQ(blocks[1].task->status, TaskStatus::todo);

    // A block booked for no task (a focus block) is left out, not a failure of the whole list.
    reply(R"([{"task_id":"11111111-0000-4000-8000-000000000001","end_time":"2025-03-07T15:00:00Z"},
              {"task_id":null,"end_time":"2025-03-07T16:00:00Z"},
              {"task_id":"22222222-0000-4000-8000-000000000002","end_time":null}])");
    const QList<RailBlock> rail = test::finish(calendar().railBlocks(userA, from));
    EXPECT_EQ(rail, (QList<RailBlock>{{taskA, QDateTime(QDate(2025, 3, 7), QTime(15, 0), QTimeZone::utc())}, {taskB, from}}));

    reply(R"([{"task_id":"11111111-0000-4000-8000-000000000001"},{"task_id":null},{"task_id":"11111111-0000-4000-8000-000000000001"}])");
    EXPECT_EQ(test::finish(calendar().scheduledTaskIds(userA, from)), QSet<QUuid>{taskA});
}

TEST_F(CalendarTest, OnlyBlockWritesCountAndARefusedMoveSendsNothing) {
    qint64 before = changes();
    const AppError refused = test::failureOf(calendar().moveBlock(rowId, from, from));
    EXPECT_EQ(refused.kind(), AppError::Kind::invalidInput);
    EXPECT_EQ(refused.text(), u"A scheduled task has to end after it starts."_s);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(changes(), before);

    reply(blockRow(taskA, "todo"));
    test::finish(calendar().moveBlock(rowId, from, to));
    EXPECT_EQ(lines().last(), u"PATCH calendar_blocks?id=eq."_s + uuidUpper(rowId) + u"&select="_s +
                                  cleanSelect(SupabaseCalendarRepository::blockColumns()));
    EXPECT_EQ(body(0), (QJsonObject{{u"start_time"_s, u"2025-03-07T13:05:00.750Z"_s}, {u"end_time"_s, u"2025-03-14T13:05:00.750Z"_s}}));
    EXPECT_EQ(requests()[0].header("Accept"), "application/vnd.pgrst.object+json");

    reply(blockRow(taskA, "todo"));
    test::finish(calendar().insertBlock({rowId, taskA, userA, from, to, CalendarBlockSource::planned, userA}));
    reply("[]");  // nothing deleted
    const AppError notMine = test::failureOf(calendar().deleteBlock(rowId));
    EXPECT_EQ(notMine.kind(), AppError::Kind::server);
    EXPECT_EQ(notMine.text(), u"That hour was not yours to delete."_s);
    EXPECT_EQ(lines().last(), u"DELETE calendar_blocks?id=eq."_s + uuidUpper(rowId) + u"&select=id"_s);
    EXPECT_EQ(changes(), before + 3);

    before = changes();
    test::finish(calendar().events(std::nullopt, std::nullopt, from, to));
    test::finish(calendar().insertTimeSlots({slotAt(from, to)}));
    test::finish(calendar().notifyScheduledFor(userB, 1, std::nullopt));
    EXPECT_EQ(changes(), before);
}

TEST_F(CalendarTest, EventTimesAreCheckedBeforeAnythingIsSent) {
    EXPECT_TRUE(test::finish(calendar().insertEvents({})).isEmpty());
    const QList<CalendarEventInsert> three{eventAt(from, to), eventAt(to, to), eventAt(from, to)};
    for (const AppError& error : {test::failureOf(calendar().insertEvents(three)), test::failureOf(calendar().insertEvent(eventAt(to, from))),
                                  test::failureOf(calendar().updateEvent({.title = u"x"_s, .startTime = to, .endTime = to}, rowId))}) {
        EXPECT_EQ(error.kind(), AppError::Kind::invalidInput);
        EXPECT_EQ(error.text(), u"An event has to end after it starts."_s);
    }
    EXPECT_TRUE(requests().isEmpty());

    test::finish(calendar().insertEvents({eventAt(from, to), eventAt(from, to)}));
    EXPECT_TRUE(lines().last().startsWith(u"POST calendar_events?columns="_s));
    EXPECT_TRUE(lines().last().endsWith(u"&select="_s + cleanSelect(SupabaseCalendarRepository::eventColumns())));
    EXPECT_EQ(test::bodyOf(requests().last()).toArray().size(), 2);
    EXPECT_TRUE(cleanSelect(SupabaseCalendarRepository::eventColumns()).endsWith(u",responses:calendar_event_responses(email,response)"_s));
}

TEST_F(CalendarTest, EventReadsFilterOnlyWhatIsGiven) {
    const QString select = u"select="_s + cleanSelect(SupabaseCalendarRepository::eventColumns());
    const QString range = u"&start_time=gte."_s + fromText + u"&start_time=lt."_s + toText;
    test::finish(calendar().events(std::nullopt, std::nullopt, from, to));
    test::finish(calendar().events(space, userB, from, to));
    reply(R"([{"id":"CCCCCCCC-0000-4000-8000-00000000000C"}])");
    EXPECT_TRUE(test::finish(calendar().googleEventLinkedElsewhere(u"g-1"_s, rowId)));
    EXPECT_FALSE(test::finish(calendar().googleEventLinkedElsewhere(u"g-1"_s, rowId)));
    test::finish(calendar().respondToEvent(rowId, InviteAnswer::tentative));
    EXPECT_EQ(lines(), (QStringList{
                           u"GET calendar_events?"_s + select + range + u"&order=start_time.asc.nullslast"_s,
                           u"GET calendar_events?"_s + select + range + u"&workspace_id=eq."_s + uuidUpper(space) + u"&user_id=eq."_s +
                               uuidUpper(userB) + u"&order=start_time.asc.nullslast"_s,
                           u"GET calendar_events?select=id&google_event_id=eq.g-1&id=neq."_s + uuidUpper(rowId) + u"&limit=1"_s,
                           u"GET calendar_events?select=id&google_event_id=eq.g-1&id=neq."_s + uuidUpper(rowId) + u"&limit=1"_s,
                           u"POST rpc/respond_to_event"_s,
                       }));
    EXPECT_EQ(body(4), (QJsonObject{{u"p_event_id"_s, uuidUpper(rowId)}, {u"p_response"_s, u"tentative"_s}}));
}

TEST_F(CalendarTest, SlotChecksSeriesUpdatesAndMemberships) {
    const AppError refused = test::failureOf(calendar().insertTimeSlots({slotAt(from, to), slotAt(to, from)}));
    EXPECT_EQ(refused.text(), u"A slot has to end after it starts."_s);
    EXPECT_EQ(test::failureOf(calendar().updateTimeSlot(rowId, {.startTime = from, .endTime = from})).text(),
              u"A slot has to end after it starts."_s);
    test::finish(calendar().updateSlotSeries(rowId, {.startTime = from, .endTime = to}));  // only times: nothing to send
    test::finish(calendar().addSlotMembers({}, {userA}, userA));
    test::finish(calendar().removeSlotMembers({rowId}, {}, true));
    EXPECT_TRUE(requests().isEmpty());

    // Only an end: sent without a check, even before the start it keeps.
    const AppError notMine = test::failureOf(calendar().updateTimeSlot(rowId, {.endTime = from.addYears(-1)}));
    EXPECT_EQ(notMine.kind(), AppError::Kind::invalidInput);
    EXPECT_EQ(notMine.text(), u"That slot is not yours to change."_s);
    EXPECT_EQ(body(0), (QJsonObject{{u"end_time"_s, u"2024-03-07T13:05:00.750Z"_s}}));

    reply(R"([{"id":"CCCCCCCC-0000-4000-8000-00000000000C","workspace_id":"EEEEEEEE-0000-4000-8000-00000000000E",
               "user_id":"AAAAAAAA-0000-4000-8000-00000000000A","series_id":"CCCCCCCC-0000-4000-8000-00000000000C","title":"Deep",
               "start_time":"2025-03-07T13:05:00Z","end_time":"2025-03-07T14:05:00Z","color":"#ff0000"}])");
    test::finish(calendar().updateSlotSeries(rowId, {.title = u"Deep"_s, .areaId = PatchField<QUuid>::clear(), .startTime = from}));
    EXPECT_EQ(lines().last(), u"PATCH time_slots?series_id=eq."_s + uuidUpper(rowId) + u"&select="_s +
                                  cleanSelect(SupabaseCalendarRepository::slotColumns()));
    EXPECT_EQ(body(1), (QJsonObject{{u"title"_s, u"Deep"_s}, {u"area_id"_s, QJsonValue::Null}}));

    rc.transport->clear();
    test::finish(calendar().addSlotMembers({rowId, taskA}, {userA, userB, taskB}, userA));
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(lines()[0], u"POST time_slot_members?columns=\"added_by\",\"slot_id\",\"user_id\"&on_conflict=slot_id,user_id"_s);
    EXPECT_TRUE(requests()[0].header("Prefer").contains("resolution=ignore-duplicates"));
    const QJsonArray rows = test::bodyOf(requests()[0]).toArray();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[1].toObject(), (QJsonObject{{u"slot_id"_s, uuidUpper(rowId)}, {u"user_id"_s, uuidUpper(userB)},
                                               {u"added_by"_s, uuidUpper(userA)}}));
    EXPECT_EQ(rows[3][u"slot_id"_s], uuidUpper(taskA));

    test::finish(calendar().removeSlotMembers({rowId}, {userA, userB}, true));
    test::finish(calendar().removeSlotMembers({rowId}, {userA}, false));
    const QString people = u"&user_id=in.("_s + uuidUpper(userA) + u","_s + uuidUpper(userB) + u")"_s;
    EXPECT_EQ(lines().mid(1), (QStringList{u"DELETE time_slot_members?slot_id=in.("_s + uuidUpper(rowId) + u")"_s + people +
                                               u"&status=eq.declined"_s,
                                           u"DELETE time_slot_members?slot_id=in.("_s + uuidUpper(rowId) + u")&user_id=in.("_s +
                                               uuidUpper(userA) + u")"_s}));
}

TEST_F(CalendarTest, HeldSlotsAndScheduleListsSendTheirParameters) {
    test::finish(calendar().heldTimeSlots(space, userA, from, to));
    test::finish(calendar().calendarItems(userA, from, to));
    test::finish(calendar().memberScheduledTaskIds(userA, from));
    test::finish(calendar().doneTasks(userA, from, to));
    test::finish(calendar().doneTasksPage(userA, 20, 20));
    test::finish(calendar().dueTasks(userA, from, to));
    const QString user = uuidUpper(userA);
    const QString done = cleanSelect(SupabaseCalendarRepository::doneTaskColumns());
    EXPECT_EQ(lines(), (QStringList{
                           u"POST rpc/held_time_slots?workspace_id=eq."_s + uuidUpper(space) + u"&select="_s +
                               cleanSelect(SupabaseCalendarRepository::slotColumns()) + u"&order=start_time.asc.nullslast"_s,
                           u"POST rpc/calendar_items?select=id,kind,ref_id,task_id,title,start_at,end_at,all_day,accent_source,"
                           "accent_hex,origin,state,container_id,editable"_s,
                           u"POST rpc/get_member_scheduled_task_ids"_s,
                           u"GET tasks?select="_s + done + u"&status=eq.done&task_assignees.user_id=eq."_s + user +
                               u"&completed_at=gte."_s + fromText + u"&completed_at=lt."_s + toText + u"&order=completed_at.asc.nullslast"_s,
                           u"GET tasks?select="_s + done + u"&status=eq.done&task_assignees.user_id=eq."_s + user +
                               u"&completed_at=not.is.null&order=completed_at.desc.nullslast&offset=20&limit=20"_s,
                           u"GET tasks?select="_s + cleanSelect(SupabaseCalendarRepository::dueTaskColumns()) +
                               u"&status=neq.done&task_assignees.user_id=eq."_s + user + u"&projects.archived=eq.false&deadline=gte."_s +
                               fromText + u"&deadline=lt."_s + toText + u"&order=deadline.asc.nullslast"_s,
                       }));
    EXPECT_EQ(body(0), (QJsonObject{{u"p_user"_s, user}, {u"p_from"_s, fromText}, {u"p_to"_s, toText}}));
    EXPECT_EQ(body(2), (QJsonObject{{u"p_user_id"_s, user}, {u"p_from"_s, fromText}}));
}

TEST_F(CalendarTest, NotifyingIsBestEffort) {
    test::finish(calendar().notifyScheduledFor(userB, 0, taskA));
    EXPECT_TRUE(requests().isEmpty());
    refuse();
    test::finish(calendar().notifyScheduledFor(userB, 3, std::nullopt));  // a refusal does not reach the caller
    test::finish(calendar().notifyScheduledFor(userB, 1, taskA));
    EXPECT_EQ(body(0), (QJsonObject{{u"p_user_id"_s, uuidUpper(userB)}, {u"p_count"_s, 3}}));
    EXPECT_EQ(body(1), (QJsonObject{{u"p_user_id"_s, uuidUpper(userB)}, {u"p_count"_s, 1}, {u"p_task_id"_s, uuidUpper(taskA)}}));
}

TEST_F(CalendarTest, BusyTimesFallBackToTheDatabaseWhenTheFunctionFails) {
    const QByteArray busyRow =
        R"([{"user_id":"BBBBBBBB-0000-4000-8000-00000000000B","start_time":"2025-03-07T13:00:00Z","end_time":"2025-03-07T14:00:00Z","source":"event"}])";
    QList<QUuid> sixty;
    for (int i = 0; i < 60; ++i) sixty.append(QUuid::createUuid());

    reply(R"({"slots":)" + busyRow + R"(,"unreadable":["AAAAAAAA-0000-4000-8000-00000000000A"]})");
    const TeamBusyAnswer fromFunction = test::finish(calendar().teamBusy(space, from, to));
    EXPECT_EQ(fromFunction.slots_.size(), 1);
    EXPECT_EQ(fromFunction.unreadable, QSet<QUuid>{userA});
    EXPECT_EQ(body(0), (QJsonObject{{u"workspace_id"_s, uuidUpper(space)}, {u"start"_s, fromText}, {u"end"_s, toText}}));

    rc.transport->clear();
    reply(R"({"error":"calendar service down"})", 503);
    reply(busyRow);
    const TeamBusyAnswer fallback = test::finish(calendar().peopleBusy(sixty, from, to));
    EXPECT_EQ(fallback.slots_.size(), 1);
    EXPECT_TRUE(fallback.unreadable.isEmpty());
    EXPECT_EQ(lines(), (QStringList{u"POST functions:team-busy"_s, u"POST rpc/get_people_busy"_s}));
    const QJsonArray sent = body(0)[u"user_ids"_s].toArray();
    ASSERT_EQ(sent.size(), 50);
    EXPECT_EQ(sent.first(), uuidUpper(sixty.first()));
    EXPECT_EQ(sent.last(), uuidUpper(sixty[49]));
    EXPECT_EQ(body(1), (QJsonObject{{u"p_user_ids"_s, sent}, {u"p_start"_s, fromText}, {u"p_end"_s, toText}}));

    rc.transport->clear();
    reply("not json");  // a reply that does not decode also switches
    refuse("42501");
    const AppError both = test::failureOf(calendar().teamBusy(space, from, to));
    EXPECT_EQ(both.kind(), AppError::Kind::server);
    EXPECT_EQ(lines(), (QStringList{u"POST functions:team-busy"_s, u"POST rpc/get_team_busy"_s}));
    EXPECT_EQ(body(1), (QJsonObject{{u"p_workspace_id"_s, uuidUpper(space)}, {u"p_start"_s, fromText}, {u"p_end"_s, toText}}));

    rc.transport->clear();
    const TeamBusyAnswer none = test::finish(calendar().peopleBusy({}, from, to));
    EXPECT_TRUE(none.slots_.isEmpty() && none.unreadable.isEmpty());
    EXPECT_TRUE(test::finish(calendar().teamHours({}, u"2025-03-07"_s, u"2025-03-14"_s)) == TeamHours::empty());
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(CalendarTest, TeamHoursReadsSideBySideAndTheRulesFailureWins) {
    test::finish(calendar().teamHours({userA, userB}, u"2025-03-07"_s, u"2025-03-14"_s));
    const QString people = u"user_id=in.("_s + uuidUpper(userA) + u","_s + uuidUpper(userB) + u")"_s;
    EXPECT_EQ(lines(), (QStringList{u"GET availability_rules?select=*&"_s + people,
                                    u"GET availability_overrides?select=*&"_s + people + u"&date=gte.2025-03-07&date=lte.2025-03-14"_s}));

    rc.transport->clear();
    refuse("PGRST301", 500);
    reply("[]");
    EXPECT_EQ(test::failureOf(calendar().teamHours({userA}, u"2025-03-07"_s, u"2025-03-14"_s)).kind(), AppError::Kind::server);
}

// ---- areas ----------------------------------------------------------------------------------

TEST_F(CalendarTest, AreaWritesCountOnceAndReorderOneByOne) {
    qint64 before = changes();
    test::finish(bundle.areas->reorderAreas({}));
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(changes(), before + 1);

    test::finish(bundle.areas->reorderAreas({userA, userB, userA}));
    EXPECT_EQ(changes(), before + 2);
    ASSERT_EQ(requests().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines()[i], u"PATCH project_areas?id=eq."_s + uuidUpper(i == 1 ? userB : userA));
        EXPECT_EQ(body(i), (QJsonObject{{u"position"_s, i}}));
        EXPECT_EQ(requests()[i].header("Prefer"), "return=representation");
    }

    rc.transport->clear();
    refuse();
    EXPECT_EQ(test::failureOf(bundle.areas->reorderAreas({userA, userB})).kind(), AppError::Kind::server);
    EXPECT_EQ(requests().size(), 1);  // stops at the first failure

    rc.transport->clear();
    reply(R"({"id":"CCCCCCCC-0000-4000-8000-00000000000C","workspace_id":"EEEEEEEE-0000-4000-8000-00000000000E","name":"Ops",
              "color":"#111111","position":0,"visibility":"private"})");
    test::finish(bundle.areas->setAreaVisibility(AreaVisibility::private_, rowId));
    EXPECT_EQ(body(0), (QJsonObject{{u"visibility"_s, u"private"_s}}));
    test::finish(bundle.areas->areas(space));
    test::finish(bundle.areas->deleteArea(rowId));  // nothing deleted: no failure
    EXPECT_EQ(lines().mid(1), (QStringList{u"GET project_areas?select=*&workspace_id=eq."_s + uuidUpper(space) +
                                               u"&order=position.asc.nullslast"_s,
                                           u"DELETE project_areas?id=eq."_s + uuidUpper(rowId)}));
}

// ---- agenda ---------------------------------------------------------------------------------

struct AgendaTest : test::RepositoryHarness {
    SupabaseAgendaRepository agenda{rc.client};
};

TEST_F(AgendaTest, OpenTasksSendTheLimitAndADateOnlyWhenGiven) {
    reply("[" + test::taskRow(taskA) + "," + test::taskRow(taskB) + "," + test::taskRow(taskA) + "]");
    QueuedStatuses::shared().replaceStatuses({{taskB, TaskStatus::done}});
    const QList<TaskItem> open = test::finish(agenda.myOpenTasks(std::nullopt, 40));
    ASSERT_EQ(open.size(), 1);  // the queued done one goes, the repeated one once
    EXPECT_EQ(open[0].id, taskA);
    test::finish(agenda.myOpenTasks(from, 5));
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject(), (QJsonObject{{u"p_limit"_s, 40}}));
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject(), (QJsonObject{{u"p_limit"_s, 5}, {u"p_before"_s, fromText}}));
    EXPECT_EQ(lines()[0], u"POST rpc/my_open_tasks"_s);

    rc.transport->clear();
    EXPECT_TRUE(test::finish(agenda.tasksByIds({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());
    test::finish(agenda.tasksByIds({taskA, taskB}));
    EXPECT_EQ(lines(), QStringList{u"GET tasks?select="_s + cleanSelect(TaskItem::selectWithAssignees()) +
                                   u",projects!inner(archived)&id=in.("_s + uuidUpper(taskA) + u","_s + uuidUpper(taskB) +
                                   u")&projects.archived=eq.false&status=neq.done"_s});
}

TEST_F(AgendaTest, WaitsBecomeDaysAndMinutesAndNeverFail) {
    const QTimeZone& zone = planningCalendar();
    const QDateTime waitsAt = QDateTime(QDate(2025, 3, 7), QTime(14, 5), zone);
    const QDateTime deadline = QDateTime(QDate(2025, 3, 9), QTime(23, 30), zone);
    reply(QJsonDocument(QJsonArray{
                            QJsonObject{{u"task_id"_s, uuidLower(taskA)}, {u"waiter_name"_s, u"Bo"_s}, {u"waiting_title"_s, u"Launch"_s},
                                        {u"waits_at"_s, waitsAt.toUTC().toString(Qt::ISODate)},
                                        {u"waits_deadline"_s, deadline.toUTC().toString(Qt::ISODate)}},
                            QJsonObject{{u"task_id"_s, uuidLower(taskB)}, {u"waiter_name"_s, u"Cleo"_s},
                                        {u"waits_deadline"_s, deadline.toUTC().toString(Qt::ISODate)}},
                            QJsonObject{{u"task_id"_s, uuidLower(taskB)}, {u"waiter_name"_s, u"Dan"_s}},
                        })
              .toJson());
    EXPECT_EQ(test::finish(agenda.whoWaitsOnMe()),
              (QList<CoachPlan::WaitRow>{{uuidUpper(taskA), u"Bo"_s, u"Launch"_s, u"2025-03-07"_s, 845},
                                         {uuidUpper(taskB), u"Cleo"_s, std::nullopt, u"2025-03-09"_s, std::nullopt}}));
    EXPECT_EQ(lines(), QStringList{u"POST rpc/who_waits_on_me"_s});

    reply("null");
    EXPECT_TRUE(test::finish(agenda.whoWaitsOnMe()).isEmpty());
    rc.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s));
    EXPECT_TRUE(test::finish(agenda.whoWaitsOnMe()).isEmpty());
    reply(R"([{"task_id":"not an id"}])");
    EXPECT_TRUE(test::finish(agenda.whoWaitsOnMe()).isEmpty());
}

TEST(FreeMinutesByDay, TheWeekAroundTheDate) {
    const Calendar rome(QTimeZone("Europe/Rome"));
    const QDateTime wednesday(QDate(2025, 3, 12), QTime(10, 0), QTimeZone("Europe/Rome"));
    auto rule = [](qint64 day, qint64 start, qint64 end) {
        return AvailabilityRule{.id = QUuid::createUuid(), .userId = userA, .dayOfWeek = day, .startMinutes = start, .endMinutes = end};
    };
    using Minutes = QHash<qint64, qint64>;
    struct Case {
        const char* name;
        QList<AvailabilityRule> rules;
        Minutes expected;
    };
    const Minutes fallback{{1, 480}, {2, 480}, {3, 480}, {4, 480}, {5, 480}};
    const std::vector<Case> cases{
        {"no rules: the default working day", {}, {{0, 0}, {1, 540}, {2, 540}, {3, 540}, {4, 540}, {5, 540}, {6, 0}}},
        {"every window empty", {rule(0, 600, 600), rule(1, 600, 540), rule(2, 0, 0), rule(3, 10, 10), rule(4, 5, 5),
                                rule(5, 9, 9), rule(6, 1, 1)}, fallback},
        {"rules on Sunday and Wednesday, the default elsewhere",
         {rule(0, 600, 660), rule(3, 540, 600), rule(3, 570, 720)},
         {{0, 60}, {1, 540}, {2, 540}, {3, 180}, {4, 540}, {5, 540}, {6, 0}}},
        {"windows shorter than a minute add nothing", {rule(1, 0, 0), rule(2, 0, 0), rule(3, 0, 0), rule(4, 0, 0), rule(5, 0, 0),
                                                       rule(6, 600, 601)}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(SupabaseAgendaRepository::freeMinutesByDay(c.rules, rome, wednesday), c.expected) << c.name;
}

}  // namespace
}  // namespace velmora
