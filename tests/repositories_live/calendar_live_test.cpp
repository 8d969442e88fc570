// The calendar repository against the local backend, with a teammate and an outsider: range
// edges, the deleted-rows messages, held slots and their members' answers, hours, busy times
// through the function, and a person's lists.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "foundation/backend_date.h"
#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QDateTime from(QDate(2030, 1, 7), QTime(9, 0), QTimeZone::utc());
const QDateTime to = from.addDays(1);

struct CalendarLive : test::LiveRepositories {
    test::Person member;
    test::Person outsider;

    void SetUp() override {
        test::LiveRepositories::SetUp();
        if (IsSkipped()) return;
        member = test::Person::signUp();
        outsider = test::Person::signUp();
        test::addMember(owner, workspace, member);
    }

    CalendarRepositoring& calendar() { return *owner.repos.calendar; }
    QUuid space() const { return QUuid(workspace); }

    QUuid makeTask(const QString& title, const QJsonObject& extra = {}, const QUuid& inProject = {}) {
        QJsonObject row{{u"project_id"_s, uuidUpper(inProject.isNull() ? project : inProject)}, {u"title"_s, title},
                        {u"created_by"_s, owner.user.id}};
        for (auto it = extra.begin(); it != extra.end(); ++it) row.insert(it.key(), it.value());
        return QUuid(test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s, row).toArray().first()[u"id"_s].toString());
    }
    void assign(const QUuid& task, const test::Person& person) {
        test::rest(owner.user.accessToken, "POST", u"/rest/v1/task_assignees"_s,
                   QJsonObject{{u"task_id"_s, uuidUpper(task)}, {u"user_id"_s, person.user.id}});
    }
    CalendarBlock book(const QUuid& task, const QDateTime& start, qint64 minutes = 60) {
        return test::finish(calendar().insertBlock(
            {QUuid::createUuid(), task, owner.id(), start, start.addSecs(minutes * 60), CalendarBlockSource::planned, owner.id()}));
    }
    CalendarEventInsert event(const QString& title, const QDateTime& start, qint64 minutes = 30) const {
        return {.workspaceId = space(), .userId = owner.id(), .title = title, .startTime = start, .endTime = start.addSecs(minutes * 60)};
    }
    static QStringList titlesOf(const QList<CalendarEvent>& events) {
        QStringList titles;
        for (const CalendarEvent& e : events) titles.append(e.title);
        return titles;
    }
};

TEST_F(CalendarLive, BlocksKeepTheRangeStartLeaveItsEndAndProveTheirDeletes) {
    const QUuid task = makeTask(u"Write the brief"_s);
    book(task, from.addSecs(-1800));  // starts before and runs in: not listed
    const CalendarBlock first = book(task, from);
    book(task, to);
    EXPECT_EQ(first.task->title, u"Write the brief"_s);
    EXPECT_EQ(first.task->project->workspaceId, space());

    QueuedStatuses::shared().replaceStatuses({{task, TaskStatus::done}});
    const QList<CalendarBlock> listed = test::finish(calendar().blocksForUser(owner.id(), from, to));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].id, first.id);
    EXPECT_EQ(listed[0].task->status, TaskStatus::done);

    const CalendarBlock moved = test::finish(calendar().moveBlock(first.id, from.addSecs(3600), from.addSecs(7200)));
    EXPECT_EQ(moved.startTime, from.addSecs(3600));
    const QList<RailBlock> rail = test::finish(calendar().railBlocks(owner.id(), from.addSecs(7200)));
    EXPECT_EQ(rail.size(), 2) << "a block ending exactly at `from` is on the rail";
    EXPECT_EQ(test::finish(calendar().scheduledTaskIds(owner.id(), from)), QSet<QUuid>{task});

    const AppError notTheirs = test::failureOf(outsider.repos.calendar->deleteBlock(first.id));
    EXPECT_EQ(notTheirs.text(), u"That hour was not yours to delete."_s);
    test::finish(calendar().deleteBlock(first.id));
    EXPECT_EQ(test::failureOf(calendar().deleteBlock(first.id)).text(), u"That hour was not yours to delete."_s);
}

TEST_F(CalendarLive, EventsAnswersAndLinkedGoogleEvents) {
    CalendarEventInsert invite = event(u"Kickoff"_s, from);
    invite.guestEmails = QList<QString>{member.user.email};
    invite.googleEventId = u"g-kickoff"_s;
    const CalendarEvent kickoff = test::finish(calendar().insertEvent(invite));
    EXPECT_TRUE(kickoff.responses.isEmpty());
    const QList<CalendarEvent> more = test::finish(calendar().insertEvents(
        {event(u"Before"_s, from.addSecs(-60)), event(u"At the end"_s, to), event(u"Later"_s, from.addSecs(3600))}));
    EXPECT_EQ(more.size(), 3);

    test::finish(member.repos.calendar->respondToEvent(kickoff.id, InviteAnswer::tentative));
    const QList<CalendarEvent> listed = test::finish(calendar().events(space(), std::nullopt, from, to));
    EXPECT_EQ(titlesOf(listed), (QStringList{u"Kickoff"_s, u"Later"_s}));
    ASSERT_EQ(listed[0].responses.size(), 1);
    EXPECT_EQ(listed[0].responses[0].email, member.user.email.toLower());
    EXPECT_EQ(listed[0].responses[0].response, u"tentative"_s);
    EXPECT_EQ(titlesOf(test::finish(calendar().events(std::nullopt, member.id(), from, to))), QStringList{});

    const CalendarEventUpdate update{.title = u"Kickoff (moved)"_s, .startTime = from.addSecs(600), .endTime = from.addSecs(1200)};
    EXPECT_EQ(test::finish(calendar().updateEvent(update, kickoff.id)).title, u"Kickoff (moved)"_s);
    EXPECT_EQ(test::failureOf(member.repos.calendar->updateEvent(update, kickoff.id)).kind(), AppError::Kind::server);

    EXPECT_FALSE(test::finish(calendar().googleEventLinkedElsewhere(u"g-kickoff"_s, kickoff.id)));
    CalendarEventInsert copy = event(u"Copy"_s, from);
    copy.googleEventId = u"g-kickoff"_s;
    test::finish(calendar().insertEvent(copy));
    EXPECT_TRUE(test::finish(calendar().googleEventLinkedElsewhere(u"g-kickoff"_s, kickoff.id)));

    EXPECT_EQ(test::failureOf(outsider.repos.calendar->deleteEvent(kickoff.id)).text(), u"That meeting was not yours to delete."_s);
    EXPECT_EQ(test::failureOf(member.repos.calendar->deleteEvent(kickoff.id)).text(), u"That meeting was not yours to delete."_s);
    test::finish(calendar().deleteEvent(kickoff.id));
}

TEST_F(CalendarLive, SlotMembersKeepTheirAnswersUntilADeclineIsCleared) {
    const QUuid series = QUuid::createUuid();
    auto occurrence = [&](int day) {
        return TimeSlotInsert{space(), owner.id(), series, u"Deep work"_s, from.addDays(day), from.addDays(day).addSecs(7200),
                              u"#336699"_s, std::nullopt};
    };
    const QList<TimeSlot> made = test::finish(calendar().insertTimeSlots({occurrence(0), occurrence(7), occurrence(14)}));
    ASSERT_EQ(made.size(), 3);
    const QList<QUuid> fromSecond = test::finish(calendar().seriesSlotIds(series, from.addDays(7)));
    EXPECT_EQ(QSet<QUuid>(fromSecond.begin(), fromSecond.end()), (QSet<QUuid>{made[1].id, made[2].id}));

    const test::Person second = test::Person::signUp();
    test::addMember(owner, workspace, second);
    test::finish(calendar().addSlotMembers({made[0].id}, {member.id(), second.id()}, owner.id()));
    QList<TimeSlotMember> members = test::finish(calendar().slotMembers(made[0].id));
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].status, TimeSlotMember::Status::pending);

    // The member declines; inviting again keeps the answer.
    test::rest(member.user.accessToken, "PATCH",
               u"/rest/v1/time_slot_members?slot_id=eq."_s + uuidUpper(made[0].id) + u"&user_id=eq."_s + member.user.id,
               QJsonObject{{u"status"_s, u"declined"_s}});
    test::rest(second.user.accessToken, "PATCH",
               u"/rest/v1/time_slot_members?slot_id=eq."_s + uuidUpper(made[0].id) + u"&user_id=eq."_s + second.user.id,
               QJsonObject{{u"status"_s, u"accepted"_s}});
    test::finish(calendar().addSlotMembers({made[0].id}, {member.id(), second.id()}, owner.id()));
    members = test::finish(calendar().slotMembers(made[0].id));
    EXPECT_EQ(members[0].status, TimeSlotMember::Status::declined);
    EXPECT_EQ(members[1].status, TimeSlotMember::Status::accepted);
    EXPECT_TRUE(test::finish(member.repos.calendar->heldTimeSlots(std::nullopt, member.id(), from, to)).isEmpty())
        << "a declined slot is not held";

    // Only the decline goes; a fresh invitation is pending again.
    test::finish(calendar().removeSlotMembers({made[0].id}, {member.id(), second.id()}, true));
    members = test::finish(calendar().slotMembers(made[0].id));
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members[0].userId, second.id());
    test::finish(calendar().addSlotMembers({made[0].id}, {member.id()}, owner.id()));
    members = test::finish(calendar().slotMembers(made[0].id));
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[1].status, TimeSlotMember::Status::pending);
    EXPECT_EQ(test::finish(member.repos.calendar->heldTimeSlots(space(), member.id(), from, to)).size(), 1);
    test::finish(calendar().removeSlotMembers({made[0].id}, {second.id()}, false));
    EXPECT_EQ(test::finish(calendar().slotMembers(made[0].id)).size(), 1);

    // Changes and deletes of someone else's slots touch no row.
    EXPECT_EQ(test::failureOf(member.repos.calendar->updateTimeSlot(made[0].id, {.title = u"Mine"_s})).text(),
              u"That slot is not yours to change."_s);
    EXPECT_EQ(test::failureOf(member.repos.calendar->updateSlotSeries(series, {.color = u"#000000"_s})).text(),
              u"That slot is not yours to change."_s);
    EXPECT_EQ(test::failureOf(member.repos.calendar->deleteTimeSlot(made[0].id)).text(), u"That slot was not yours to delete."_s);
    EXPECT_EQ(test::failureOf(outsider.repos.calendar->deleteSlotSeries(series)).text(), u"That slot was not yours to delete."_s);

    test::finish(calendar().updateSlotSeries(series, {.title = u"Focus"_s, .startTime = from}));
    const TimeSlot changed = test::finish(calendar().updateTimeSlot(made[2].id, {.color = u"#ffffff"_s}));
    EXPECT_EQ(changed.title, u"Focus"_s);
    EXPECT_EQ(changed.startTime, made[2].startTime) << "a series change never moves its occurrences";
    test::finish(calendar().deleteSlotSeries(series));
    EXPECT_TRUE(test::finish(calendar().heldTimeSlots(std::nullopt, owner.id(), from, from.addDays(30))).isEmpty());
}

TEST_F(CalendarLive, HoursAndBusyTimesOfTeammates) {
    test::rest(member.user.accessToken, "POST", u"/rest/v1/availability_rules"_s,
               QJsonArray{QJsonObject{{u"day_of_week"_s, 1}, {u"start_time"_s, u"09:00"_s}, {u"end_time"_s, u"12:00"_s}},
                          QJsonObject{{u"day_of_week"_s, 1}, {u"start_time"_s, u"13:00"_s}, {u"end_time"_s, u"17:00"_s}}});
    for (const QString& date : {u"2030-01-06"_s, u"2030-01-07"_s, u"2030-01-13"_s, u"2030-01-14"_s})
        test::rest(member.user.accessToken, "POST", u"/rest/v1/availability_overrides"_s, QJsonObject{{u"date"_s, date}});
    const TeamHours hours = test::finish(calendar().teamHours({member.id(), outsider.id()}, u"2030-01-07"_s, u"2030-01-13"_s));
    EXPECT_EQ(hours.rules.size(), 2);
    EXPECT_EQ(hours.overrides.size(), 2) << "both edge days kept, the days around left out";
    EXPECT_EQ(hours.windowsByWeekday(member.id())->value(1).size(), 2);
    EXPECT_FALSE(hours.windowsByWeekday(outsider.id()));

    // The member's events: one ends where the range starts, one starts where it ends.
    for (const auto& [title, start] : std::vector<std::pair<QString, QDateTime>>{
             {u"Ends at the start"_s, from.addSecs(-1800)}, {u"Inside"_s, from.addSecs(3600)}, {u"Starts at the end"_s, to}}) {
        const CalendarEventInsert e{.workspaceId = space(), .userId = member.id(), .title = title, .startTime = start,
                                    .endTime = start.addSecs(1800)};
        test::finish(member.repos.calendar->insertEvent(e));
    }
    const TeamBusyAnswer team = test::finish(calendar().teamBusy(space(), from, to));
    ASSERT_EQ(team.slots_.size(), 1);
    EXPECT_EQ(team.slots_[0].userId, member.id());
    EXPECT_EQ(team.slots_[0].source, TeamBusySlot::Source::event);
    EXPECT_FALSE(team.slots_[0].title) << "the member shares only that they are busy";
    EXPECT_TRUE(team.unreadable.isEmpty());
    EXPECT_EQ(test::finish(calendar().peopleBusy({member.id(), outsider.id()}, from, to)).slots_.size(), 1);
    EXPECT_TRUE(test::finish(outsider.repos.calendar->peopleBusy({member.id()}, from, to)).slots_.isEmpty());
    EXPECT_EQ(test::failureOf(outsider.repos.calendar->teamBusy(space(), from, to)).kind(), AppError::Kind::server);
}

TEST_F(CalendarLive, APersonsListsKeepTheRangeStartAndLeaveItsEnd) {
    const QUuid archived = test::createProject(owner, workspace, u"Old"_s);
    test::rest(owner.user.accessToken, "PATCH", u"/rest/v1/projects?id=eq."_s + uuidUpper(archived),
               QJsonObject{{u"archived"_s, true}});
    auto done = [&](const QString& title, const QDateTime& at) {
        const QUuid task = makeTask(title, {{u"status"_s, u"done"_s}, {u"completed_at"_s, formatBackendDate(at)}});
        assign(task, member);
        return task;
    };
    auto due = [&](const QString& title, const QDateTime& at, const QString& status = u"todo"_s, const QUuid& in = {}) {
        const QUuid task = makeTask(title, {{u"status"_s, status}, {u"deadline"_s, formatBackendDate(at)}}, in);
        assign(task, member);
        return task;
    };
    done(u"At the start"_s, from);
    done(u"Inside"_s, from.addSecs(60));
    done(u"At the end"_s, to);
    makeTask(u"Nobody's"_s, {{u"status"_s, u"done"_s}, {u"completed_at"_s, formatBackendDate(from)}});
    due(u"Due at the start"_s, from, u"in_progress"_s);
    due(u"Due inside"_s, from.addSecs(60), u"review"_s);
    due(u"Due at the end"_s, to);
    due(u"Due but done"_s, from.addSecs(60), u"done"_s);
    due(u"Due in an archived project"_s, from.addSecs(60), u"todo"_s, archived);

    auto titles = [](const auto& rows) {
        QStringList out;
        for (const auto& row : rows) out.append(row.title);
        return out;
    };
    EXPECT_EQ(titles(test::finish(calendar().doneTasks(member.id(), from, to))), (QStringList{u"At the start"_s, u"Inside"_s}));
    EXPECT_EQ(titles(test::finish(calendar().doneTasksPage(member.id(), 1, 2))), (QStringList{u"Inside"_s, u"At the start"_s}));
    EXPECT_EQ(titles(test::finish(calendar().dueTasks(member.id(), from, to))), (QStringList{u"Due at the start"_s, u"Due inside"_s}));

    // Items, booked tasks and the notification of a booking for the member.
    const QUuid task = makeTask(u"Booked"_s);
    test::rest(owner.user.accessToken, "POST", u"/rest/v1/calendar_blocks"_s,
               QJsonObject{{u"task_id"_s, uuidUpper(task)}, {u"user_id"_s, member.user.id}, {u"created_by"_s, owner.user.id},
                           {u"start_time"_s, formatBackendDate(from)}, {u"end_time"_s, formatBackendDate(from.addSecs(3600))}});
    EXPECT_EQ(test::finish(calendar().memberScheduledTaskIds(member.id(), from)), QSet<QUuid>{task});
    const QList<CalendarItem> items = test::finish(member.repos.calendar->calendarItems(member.id(), from, to));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].kind, CalendarItemKind::block);
    EXPECT_EQ(items[0].title, u"Booked"_s);

    test::finish(calendar().notifyScheduledFor(member.id(), 1, task));
    test::finish(calendar().notifyScheduledFor(outsider.id(), 2, std::nullopt));  // refused by the backend, quietly
    const QJsonArray notes = test::rest(member.user.accessToken, "GET", u"/rest/v1/notifications?type=eq.scheduled"_s).toArray();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0][u"task_id"_s].toString().toUpper(), uuidUpper(task));
}

}  // namespace
}  // namespace velmora
