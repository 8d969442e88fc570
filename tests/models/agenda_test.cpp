// The day agenda: rows from blocks, own events and connected events, the now-agenda's headline
// and later rows, and the late tasks.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "foundation/uuid_text.h"
#include "models/agenda_item.h"
#include "models/calendar_grammar.h"
#include "models/connected_events.h"
#include "models/now_agenda.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }
const QDateTime nine = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
QDateTime at(int minutes) { return nine.addSecs(qint64(minutes) * 60); }

CalendarBlock block(int n, int from, int to, std::optional<TaskStatus> status = TaskStatus::todo) {
    CalendarBlock b{.id = id(n), .taskId = id(100 + n), .userId = id(900), .startTime = at(from), .endTime = at(to)};
    if (status) b.task = BlockTask{.title = u"Task %1"_s.arg(n), .status = *status};
    return b;
}

CalendarEvent event(int n, int from, int to) {
    CalendarEvent e;
    e.id = id(n);
    e.workspaceId = id(800);
    e.userId = id(900);
    e.title = u"Event %1"_s.arg(n);
    e.startTime = at(from);
    e.endTime = at(to);
    return e;
}

ConnectedCalendarEvent connected(const QString& googleId, int from, int to) {
    ConnectedCalendarEvent c;
    c.id = googleId;
    c.googleEventId = googleId;
    c.title = u"Outside "_s + googleId;
    c.startTime = at(from);
    c.endTime = at(to);
    c.rowId = ConnectedCalendarEvent::rowIdFor(googleId);
    return c;
}

QStringList titles(const QList<AgendaItem>& rows) {
    QStringList out;
    for (const AgendaItem& row : rows) out.append(row.title);
    return out;
}

TEST(AgendaItems, BlockRowsTakeTheTaskOrTheIndexEntry) {
    EXPECT_TRUE(AgendaItem::build({}, {}, {}).isEmpty());

    const AgendaItem bare = AgendaItem::fromBlock(block(1, 0, 30, std::nullopt), CalendarGrammar::empty());
    EXPECT_EQ(bare.title, u"Untitled"_s);
    EXPECT_FALSE(bare.isDone);
    EXPECT_FALSE(bare.status);
    EXPECT_FALSE(bare.project);
    EXPECT_TRUE(bare.isMovable);
    EXPECT_EQ(bare.kind, AgendaItem::Kind::block(id(101)));
    EXPECT_EQ(bare.origin, CalendarItemOrigin::mine);

    CalendarBlock finished = block(2, 0, 30, TaskStatus::done);
    finished.task->project = BlockProject{.workspaceId = id(800), .id = id(7), .name = u" Launch "_s, .isInbox = false};
    const AgendaItem done = AgendaItem::fromBlock(finished, CalendarGrammar::empty());
    EXPECT_TRUE(done.isDone);
    EXPECT_EQ(done.status, TaskStatus::done);
    EXPECT_EQ(done.project, (ProjectLabel{id(7), u"Launch"_s, std::nullopt}));

    CalendarBlock open = block(3, 0, 30, TaskStatus::inProgress);
    open.id = QUuid(u"abcdef00-0000-4000-8000-0000000000ab"_s);  // letters, so the key's case matters
    CalendarItem entry{.id = u"block-"_s + uuidLower(open.id), .kind = CalendarItemKind::block, .refId = open.id,
                       .accentHex = u"#2F5BEA"_s, .origin = CalendarItemOrigin::teammate, .state = CalendarItemState::done,
                       .containerId = u"slot-"_s + uuidLower(id(55))};
    const AgendaItem indexed = AgendaItem::fromBlock(open, CalendarGrammar({entry}));
    EXPECT_TRUE(indexed.isDone) << "the index says done even though the task does not";
    EXPECT_EQ(indexed.status, TaskStatus::done);
    EXPECT_EQ(indexed.accentHex, u"#2F5BEA"_s);
    EXPECT_EQ(indexed.origin, CalendarItemOrigin::teammate);
    EXPECT_EQ(indexed.containerSlotId, id(55));

    for (const QString& container : {u"slot"_s, u"slot-not-a-uuid"_s}) {
        entry.containerId = container;
        EXPECT_FALSE(AgendaItem::fromBlock(open, CalendarGrammar({entry})).containerSlotId) << container.toStdString();
    }
    entry.id = u"block-"_s + uuidUpper(open.id);
    EXPECT_EQ(AgendaItem::fromBlock(open, CalendarGrammar({entry})).origin, CalendarItemOrigin::mine) << "keys are lower case";
}

TEST(AgendaItems, EventRowsNameTheProviderAndKeepOnlyWebJoinLinks) {
    CalendarEvent e = event(1, 0, 30);
    const struct {
        std::optional<MeetingProvider> provider;
        std::optional<QString> detail;
    } providers[] = {{MeetingProvider::googleMeet, u"Google Meet"_s}, {MeetingProvider::zoom, u"Zoom"_s},
                     {MeetingProvider::custom, u"Custom link"_s}, {std::nullopt, std::nullopt}};
    for (const auto& p : providers) {
        e.meetingProvider = p.provider;
        EXPECT_EQ(AgendaItem::fromEvent(e, CalendarGrammar::empty(), std::nullopt).detail, p.detail);
    }
    const struct {
        const char* text;
        bool kept;
    } links[] = {{"https://meet.example.com/abc-defg", true}, {"http://zoom.example.com/j/1", true}, {"HTTPS://Meet.Example.com/x", true},
                 {"javascript:alert(1)", false},          {"file:///etc/passwd", false},     {"https://", false},
                 {"zoom.example.com/j/1", false},         {"not a url at all", false},       {"smb://host/share", false}};
    for (const auto& link : links) {
        e.meetingUrl = QString::fromUtf8(link.text);
        EXPECT_EQ(AgendaItem::fromEvent(e, CalendarGrammar::empty(), std::nullopt).joinUrl.has_value(), link.kept) << link.text;
        ConnectedCalendarEvent c = connected(u"g1"_s, 0, 30);
        c.meetingUrl = e.meetingUrl;
        EXPECT_EQ(ConnectedEvents::agendaRow(c).joinUrl.has_value(), link.kept) << link.text;
    }
    EXPECT_EQ(AgendaItem::fromEvent(e, CalendarGrammar::empty(), std::nullopt).ref, uuidLower(e.id));

    e.color = u"#112233"_s;
    EXPECT_EQ(AgendaItem::fromEvent(e, CalendarGrammar::empty(), std::nullopt).accentHex, u"#112233"_s);
    EXPECT_EQ(AgendaItem::fromEvent(e, CalendarGrammar::empty(), std::nullopt).origin, CalendarItemOrigin::mine);
    CalendarEvent booking = e;
    booking.bookingId = id(40);
    EXPECT_EQ(AgendaItem::fromEvent(booking, CalendarGrammar::empty(), std::nullopt).origin, CalendarItemOrigin::booking);

    // Movable only for the viewer's own plain timed events.
    EXPECT_FALSE(AgendaItem::fromEvent(e, CalendarGrammar::empty(), std::nullopt).isMovable);
    EXPECT_TRUE(AgendaItem::fromEvent(e, CalendarGrammar::empty(), id(900)).isMovable);
    EXPECT_FALSE(AgendaItem::fromEvent(e, CalendarGrammar::empty(), id(901)).isMovable);
    EXPECT_FALSE(AgendaItem::fromEvent(booking, CalendarGrammar::empty(), id(900)).isMovable);
    CalendarEvent synced = e;
    synced.syncedFromGoogle = true;
    EXPECT_FALSE(AgendaItem::fromEvent(synced, CalendarGrammar::empty(), id(900)).isMovable);
}

TEST(AgendaItems, ConnectedRowsNameTheirGuests) {
    ConnectedCalendarEvent c = connected(u"g1"_s, 0, 30);
    c.accountEmail = u"me@example.com"_s;
    c.didDecline = true;
    c.attendees = {{.email = u"me@example.com"_s, .isSelf = true},
                   {.email = u"ann@example.com"_s, .displayName = u"Ann"_s},
                   {.email = u"bo@example.com"_s},
                   {}};
    const AgendaItem row = ConnectedEvents::agendaRow(c);
    EXPECT_EQ(row.guests, (QList<QString>{u"Ann"_s, u"bo@example.com"_s}));
    EXPECT_EQ(row.detail, u"me@example.com"_s);
    EXPECT_EQ(row.origin, CalendarItemOrigin::google);
    EXPECT_EQ(row.ref, u"g1"_s);
    EXPECT_EQ(row.id, c.rowId);
    EXPECT_TRUE(row.isDeclined);
    EXPECT_FALSE(row.isMovable);
}

TEST(AgendaItems, TheDayLeavesOutAllDayCopiesAndDeclinedAndSortsByStartAlone) {
    CalendarEvent own = event(10, 0, 60);
    own.googleEventId = u"copy"_s;
    CalendarEvent allDay = event(11, -540, 900);
    allDay.isAllDay = true;
    ConnectedCalendarEvent copy = connected(u"copy"_s, 0, 60);
    ConnectedCalendarEvent repeat = connected(u"copy_20260302"_s, 0, 60);
    repeat.recurringEventId = u"copy"_s;
    ConnectedCalendarEvent declined = connected(u"no"_s, 120, 150);
    declined.didDecline = true;
    ConnectedCalendarEvent wholeDay = connected(u"day"_s, -540, 900);
    wholeDay.isAllDay = true;
    ConnectedCalendarEvent tie = connected(u"tie"_s, 0, 15);
    ConnectedCalendarEvent early = connected(u"early"_s, -30, 0);

    const QList<AgendaItem> rows = AgendaItem::build({block(1, 0, 90), block(2, 30, 45)}, {own, allDay},
                                                     {copy, repeat, declined, wholeDay, tie, early});
    EXPECT_EQ(titles(rows), (QStringList{u"Outside early"_s, u"Task 1"_s, u"Event 10"_s, u"Outside tie"_s, u"Task 2"_s}));
    EXPECT_FALSE(rows[2].isMovable) << "the agenda is built for no viewer";
}

struct HeadlineCase {
    const char* name;
    QList<CalendarBlock> blocks;
    QList<CalendarEvent> events;
    QDateTime now;
    NowAgenda::Headline::Case kind;
    QString title;  // the headline's row
    qint64 minutes; // minutesLeft or the gap's minutes
    QStringList later;
};

TEST(NowAgendaHeadline, PicksTheRunningRowTheGapOrAClearDay) {
    const QList<HeadlineCase> cases{
        {"nothing planned", {}, {}, at(0), NowAgenda::Headline::Case::clear, {}, 0, {}},
        {"all over", {block(1, 0, 30)}, {}, at(30), NowAgenda::Headline::Case::clear, {}, 0, {}},
        {"starts exactly now", {block(1, 0, 30)}, {}, at(0), NowAgenda::Headline::Case::running, u"Task 1"_s, 30, {}},
        {"ends in 90 s", {block(1, 0, 30)}, {}, at(30).addSecs(-90), NowAgenda::Headline::Case::running, u"Task 1"_s, 2, {}},
        {"ends in 30 s", {block(1, 0, 30)}, {}, at(30).addSecs(-30), NowAgenda::Headline::Case::running, u"Task 1"_s, 1, {}},
        {"two run: earliest end", {block(1, 0, 60), block(2, 10, 40)}, {event(3, 90, 120)}, at(20),
         NowAgenda::Headline::Case::running, u"Task 2"_s, 20, {u"Task 1"_s, u"Event 3"_s}},
        {"running but done", {block(1, 0, 60, TaskStatus::done)}, {event(3, 90, 120)}, at(20), NowAgenda::Headline::Case::gap,
         u"Event 3"_s, 70, {u"Task 1"_s}},
        {"done and nothing after", {block(1, 0, 60, TaskStatus::done)}, {}, at(20), NowAgenda::Headline::Case::clear, {}, 0,
         {u"Task 1"_s}},
        {"next in 59 s", {block(1, 1, 30)}, {}, at(0).addSecs(1), NowAgenda::Headline::Case::gap, u"Task 1"_s, 0, {}},
        {"next in 61 s", {block(1, 2, 30)}, {}, at(1).addSecs(-1), NowAgenda::Headline::Case::gap, u"Task 1"_s, 1, {}},
        {"gap row not repeated", {block(1, 60, 90), block(2, 120, 150)}, {}, at(0), NowAgenda::Headline::Case::gap, u"Task 1"_s, 60,
         {u"Task 2"_s}},
        {"no cap on a gap", {block(1, 600, 630)}, {}, at(0), NowAgenda::Headline::Case::gap, u"Task 1"_s, 600, {}},
    };
    for (const HeadlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NowAgenda agenda = NowAgenda::build(c.blocks, c.events, {}, {}, c.now, QTimeZone::utc());
        EXPECT_EQ(agenda.headline.kind, c.kind);
        if (c.kind == NowAgenda::Headline::Case::clear) {
            EXPECT_EQ(agenda.headline.hadPlan, !c.blocks.isEmpty() || !c.events.isEmpty());
        } else {
            ASSERT_TRUE(agenda.headline.item);
            EXPECT_EQ(agenda.headline.item->title, c.title);
            EXPECT_EQ(c.kind == NowAgenda::Headline::Case::running ? agenda.headline.minutesLeft : agenda.headline.minutes, c.minutes);
        }
        EXPECT_EQ(titles(agenda.later), c.later);
    }
}

TEST(NowAgendaHeadline, ElapsedAndCounts) {
    const NowAgenda quarter = NowAgenda::build({block(1, 0, 60), block(2, 60, 90, TaskStatus::done), block(3, 90, 100, std::nullopt)},
                                               {}, {}, {}, at(15), QTimeZone::utc());
    EXPECT_DOUBLE_EQ(quarter.headline.elapsed, 0.25);
    EXPECT_EQ(quarter.planned, 3);
    EXPECT_EQ(quarter.done, 1);
    EXPECT_EQ(NowAgenda::empty(), NowAgenda::build({}, {}, {}, {}, at(0), QTimeZone::utc()));
}

TaskItem task(int n, std::optional<QDateTime> deadline, TaskStatus status = TaskStatus::todo, qint64 reschedules = 0) {
    TaskItem t;
    t.id = id(100 + n);
    t.projectId = id(700);
    t.title = u"Late %1"_s.arg(n);
    t.status = status;
    t.deadline = deadline;
    t.rescheduleCount = reschedules;
    return t;
}

TEST(LateTasks, CountCalendarDaysInTheZoneAndOrderByDaysThenReschedules) {
    const QTimeZone rome(QByteArrayLiteral("Europe/Rome"));
    const QDateTime halfPastMidnight(QDate(2026, 3, 2), QTime(0, 30), rome);
    const struct {
        const char* name;
        TaskItem task;
        std::optional<qint64> daysOver;  // none: not listed
    } cases[] = {
        {"earlier today", task(1, halfPastMidnight.addSecs(-20 * 60)), 0},
        {"yesterday 23:00", task(2, QDateTime(QDate(2026, 3, 1), QTime(23, 0), rome)), 1},
        {"exactly now", task(3, halfPastMidnight), std::nullopt},
        {"later today", task(4, halfPastMidnight.addSecs(3600)), std::nullopt},
        {"done", task(5, halfPastMidnight.addDays(-3), TaskStatus::done), std::nullopt},
        {"in review", task(6, halfPastMidnight.addDays(-3), TaskStatus::review), 3},
        {"in progress", task(7, halfPastMidnight.addDays(-3), TaskStatus::inProgress), 3},
        {"no deadline", task(8, std::nullopt), std::nullopt},
        {"booked today", task(1, halfPastMidnight.addDays(-2)), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<CalendarBlock> blocks = std::string_view(c.name) == "booked today" ? QList{block(1, 0, 30)} : QList<CalendarBlock>{};
        const QList<LateTask> late = LateTask::select({c.task}, blocks, halfPastMidnight, rome);
        ASSERT_EQ(late.size(), c.daysOver ? 1 : 0);
        if (c.daysOver) EXPECT_EQ(late.first().daysOver, *c.daysOver);
    }
    // Days are the zone's: in UTC both moments fall on one day.
    EXPECT_EQ(LateTask::select({task(2, QDateTime(QDate(2026, 3, 1), QTime(23, 0), rome))}, {}, halfPastMidnight, QTimeZone::utc())
                  .first()
                  .daysOver,
              0);

    const QList<LateTask> ordered = LateTask::select({task(1, halfPastMidnight.addDays(-2)), task(2, halfPastMidnight.addDays(-1), TaskStatus::todo, 1),
                                                      task(3, halfPastMidnight.addDays(-1), TaskStatus::todo, 3), task(4, halfPastMidnight.addDays(-1), TaskStatus::todo, 1)},
                                                     {}, halfPastMidnight, rome);
    QStringList order;
    for (const LateTask& t : ordered) order.append(t.title);
    EXPECT_EQ(order, (QStringList{u"Late 3"_s, u"Late 2"_s, u"Late 4"_s, u"Late 1"_s}));
    EXPECT_TRUE(LateTask::select({}, {}, halfPastMidnight, rome).isEmpty());

    const NowAgenda agenda = NowAgenda::build({}, {}, {task(2, halfPastMidnight.addDays(-1))}, {}, halfPastMidnight, rome);
    EXPECT_EQ(agenda.headline, NowAgenda::Headline::clear(false));
    EXPECT_EQ(agenda.late.size(), 1);
}

}  // namespace
}  // namespace velmora
