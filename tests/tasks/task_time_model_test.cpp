// The task's time model over the real calendar repository on the recording transport: the two
// reads and their windows, what lands in blocks and busy, a failed read emptying both lists,
// binding to another task, a day's agenda, and booking.
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "foundation/uuid_source.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_test_support.h"
#include "tasks/task_time_model.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid user = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid taskA = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid taskB = QUuid::fromString(u"{22222222-0000-4000-8000-000000000002}"_s);
const QUuid newBlock = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-00000000000b}"_s);

QByteArray blockJson(int n, const QUuid& task, const char* start, const char* end, bool withTask = true) {
    QByteArray row = R"({"id":"CCCCCCCC-0000-4000-8000-00000000000)" + QByteArray::number(n) + R"(","task_id":")" +
                     uuidUpper(task).toLatin1() + R"(","user_id":"AAAAAAAA-0000-4000-8000-00000000000A","start_time":")" + start +
                     R"(","end_time":")" + end + R"(","source":"planned")";
    if (withTask) row += R"(,"tasks":{"title":"Other work","priority":"high","status":"todo"})";
    return row + "}";
}
QByteArray eventJson(int n, const char* title, const char* start, const char* end, bool allDay = false) {
    return R"({"id":"EEEEEEEE-0000-4000-8000-00000000000)" + QByteArray::number(n) +
           R"(","workspace_id":"DDDDDDDD-0000-4000-8000-00000000000D","user_id":"AAAAAAAA-0000-4000-8000-00000000000A","title":")" +
           title + R"(","start_time":")" + start + R"(","end_time":")" + end + R"(","is_all_day":)" + (allDay ? "true" : "false") +
           "}";
}

QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

struct TaskTimeModelTest : test::RepositoryHarness {
    Calendar calendar{QTimeZone::utc()};
    ScopedCalendar scopedCalendar{calendar};
    TaskTimeModel model{bundle.calendar};

    QStringList startBounds(qsizetype i) const {
        return QUrlQuery(requests()[i].url).allQueryItemValues(u"start_time"_s, QUrl::FullyDecoded);
    }
    QString table(qsizetype i) const { return requests()[i].url.path(); }
};

TEST_F(TaskTimeModelTest, ReloadReadsBothWindowsAndSplitsBlocksFromBusy) {
    reply("[" + blockJson(2, taskA, "2025-03-02T10:00:00Z", "2025-03-02T11:00:00Z") + "," +
          blockJson(3, taskB, "2025-03-02T08:00:00Z", "2025-03-02T09:00:00Z") + "," +
          blockJson(1, taskA, "2025-03-01T08:00:00Z", "2025-03-01T08:30:00Z") + "]");
    reply("[" + eventJson(1, "Standup", "2025-03-03T09:00:00Z", "2025-03-03T09:15:00Z") + "," +
          eventJson(2, "Holiday", "2025-03-04T00:00:00Z", "2025-03-05T00:00:00Z", true) + "]");
    test::finish(model.load(taskA, user));

    ASSERT_EQ(requests().size(), 2);
    EXPECT_EQ(table(0), u"/rest/v1/calendar_blocks"_s);
    EXPECT_EQ(test::param(requests()[0], u"user_id"_s), u"eq."_s + uuidUpper(user));
    EXPECT_EQ(startBounds(0), (QStringList{u"gte.2025-01-30T09:30:00Z"_s, u"lt.2025-04-30T09:30:00Z"_s}));
    EXPECT_EQ(table(1), u"/rest/v1/calendar_events"_s);
    EXPECT_EQ(test::param(requests()[1], u"workspace_id"_s), QString());
    EXPECT_EQ(test::param(requests()[1], u"user_id"_s), QString());
    EXPECT_EQ(startBounds(1), (QStringList{u"gte.2025-03-01T00:00:00Z"_s, u"lt.2025-03-09T00:00:00Z"_s}));

    // This task's blocks by start; busy holds every block in the order read, then timed events.
    ASSERT_EQ(model.blocks().size(), 2);
    EXPECT_EQ(model.blocks()[0].startTime, utc("2025-03-01T08:00:00Z"));
    EXPECT_EQ(model.blocks()[1].startTime, utc("2025-03-02T10:00:00Z"));
    const QList<FreeSlots::Interval> busy{
        {utc("2025-03-02T10:00:00Z"), utc("2025-03-02T11:00:00Z")},
        {utc("2025-03-02T08:00:00Z"), utc("2025-03-02T09:00:00Z")},
        {utc("2025-03-01T08:00:00Z"), utc("2025-03-01T08:30:00Z")},
        {utc("2025-03-03T09:00:00Z"), utc("2025-03-03T09:15:00Z")},
    };
    EXPECT_EQ(model.busy(), busy);

    // Binding again to the same task keeps the lists while they reload; a failed read empties both.
    refuse();
    reply("[]");
    test::finish(model.load(taskA, user));
    EXPECT_TRUE(model.blocks().isEmpty());
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(TaskTimeModelTest, AnotherTaskEmptiesAtOnceAndNoUserLoadsNothing) {
    reply("[" + blockJson(1, taskA, "2025-03-02T10:00:00Z", "2025-03-02T11:00:00Z") + "]");
    reply("[]");
    test::finish(model.load(taskA, user));
    ASSERT_EQ(model.blocks().size(), 1);
    test::finish(model.load(taskB, std::nullopt));
    EXPECT_TRUE(model.blocks().isEmpty());
    EXPECT_TRUE(model.busy().isEmpty());
    EXPECT_EQ(requests().size(), 2);
    test::finish(model.book(utc("2025-03-02T14:00:00Z"), 60));
    EXPECT_EQ(requests().size(), 2) << "no booking without a user";
}

TEST_F(TaskTimeModelTest, DayItemsTitleBlocksAndLeaveOutAllDayEvents) {
    EXPECT_TRUE(test::finish(model.dayItems(utc("2025-03-02T15:00:00Z"))).isEmpty());
    reply("[]");
    reply("[]");
    test::finish(model.load(taskA, user));
    rc.transport->clear();

    reply("[" + blockJson(1, taskA, "2025-03-02T10:00:00Z", "2025-03-02T11:00:00Z") + "," +
          blockJson(2, taskB, "2025-03-02T09:00:00Z", "2025-03-02T09:30:00Z", false) + "," +
          blockJson(3, taskB, "2025-03-02T12:00:00Z", "2025-03-02T13:00:00Z") + "]");
    reply("[" + eventJson(1, "Standup", "2025-03-02T10:00:00Z", "2025-03-02T10:15:00Z") + "," +
          eventJson(2, "Holiday", "2025-03-02T00:00:00Z", "2025-03-03T00:00:00Z", true) + "]");
    const QList<TaskTime::DayItem> items = test::finish(model.dayItems(utc("2025-03-02T15:00:00Z")));
    EXPECT_EQ(startBounds(0), (QStringList{u"gte.2025-03-02T00:00:00Z"_s, u"lt.2025-03-03T00:00:00Z"_s}));
    EXPECT_EQ(startBounds(1), startBounds(0));
    QStringList titles;
    for (const auto& item : items) titles.append(item.title + (item.isThisTask ? u"*"_s : QString()));
    // At equal starts the block stays before the event.
    EXPECT_EQ(titles, (QStringList{u"Task"_s, u"This task*"_s, u"Standup"_s, u"Other work"_s}));

    // A failed read leaves only that source out.
    refuse();
    reply("[" + eventJson(1, "Standup", "2025-03-02T10:00:00Z", "2025-03-02T10:15:00Z") + "]");
    EXPECT_EQ(test::finish(model.dayItems(utc("2025-03-02T15:00:00Z"))).size(), 1);
}

TEST_F(TaskTimeModelTest, BookingWritesAPlannedBlockThenReloads) {
    reply("[]");
    reply("[]");
    test::finish(model.load(taskA, user));
    rc.transport->clear();

    SequenceUuidSource ids({newBlock});
    UuidSource::setSystem(&ids);
    reply("[" + blockJson(4, taskA, "2025-03-02T14:00:00Z", "2025-03-02T15:30:00Z") + "]");
    reply("[" + blockJson(4, taskA, "2025-03-02T14:00:00Z", "2025-03-02T15:30:00Z") + "]");
    reply("[]");
    test::finish(model.book(utc("2025-03-02T14:00:00Z"), 90));
    UuidSource::setSystem(nullptr);

    ASSERT_EQ(requests().size(), 3);
    EXPECT_EQ(QString::fromLatin1(requests()[0].method), u"POST"_s);
    const QJsonValue sent = test::bodyOf(requests()[0]);
    const QJsonObject row = sent.isArray() ? sent.toArray().first().toObject() : sent.toObject();
    EXPECT_EQ(row[u"id"_s].toString(), uuidUpper(newBlock));
    EXPECT_EQ(row[u"task_id"_s].toString(), uuidUpper(taskA));
    EXPECT_EQ(row[u"user_id"_s].toString(), uuidUpper(user));
    EXPECT_EQ(utc(row[u"start_time"_s].toString().toLatin1()), utc("2025-03-02T14:00:00Z"));
    EXPECT_EQ(utc(row[u"end_time"_s].toString().toLatin1()), utc("2025-03-02T15:30:00Z"));
    EXPECT_EQ(row[u"source"_s].toString(), u"planned"_s);
    EXPECT_FALSE(model.isBooking());
    ASSERT_EQ(model.blocks().size(), 1);
    EXPECT_EQ(model.busy().size(), 1);

    // A press while a booking runs writes nothing more.
    model.setIsBooking(true);
    test::finish(model.book(utc("2025-03-02T16:00:00Z"), 30));
    EXPECT_EQ(requests().size(), 3);
    model.setIsBooking(false);

    // A refused write shows its message and does not reload.
    refuse();
    test::finish(model.book(utc("2025-03-02T16:00:00Z"), 30));
    EXPECT_EQ(requests().size(), 4);
    ASSERT_TRUE(model.errorMessage());
    EXPECT_FALSE(model.errorMessage()->isEmpty());
    EXPECT_FALSE(model.isBooking());
}

}  // namespace
}  // namespace velmora
