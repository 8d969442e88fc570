// The intents' answers from the snapshot, and what the acting ones send (recording transport).
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/neighbours/shell_services.h"
#include "app/shortcut_intents.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0'))); }

const QDateTime kNow(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC);

WidgetSnapshot signedIn() {
    WidgetSnapshot day = WidgetSnapshot::signedOut(kNow);
    day.isSignedIn = true;
    return day;
}

WidgetSnapshot::Block block(int task, const QString& title, qint64 startSecs, qint64 endSecs, bool done = false) {
    WidgetSnapshot::Block b;
    b.id = QUuid::createUuid();
    b.taskId = id(task);
    b.title = title;
    b.start = kNow.addSecs(startSecs);
    b.end = kNow.addSecs(endSecs);
    b.isDone = done;
    b.priority = u"medium"_s;
    return b;
}

WidgetSnapshot::Item item(int task, const QString& title, bool done = false) {
    WidgetSnapshot::Item i;
    i.id = id(task);
    i.title = title;
    i.isDone = done;
    i.priority = u"medium"_s;
    return i;
}

class ShortcutIntentsTest : public test::RepositoryHarness {
protected:
    void SetUp() override {
        RepositoryHarness::SetUp();
        clock.set(kNow);
        IntentRequests::shared().setOnStartFocus({});
        IntentRequests::shared().pendingFocusTaskId.reset();
    }
    void TearDown() override {
        IntentRequests::shared().setOnStartFocus({});
        IntentRequests::shared().pendingFocusTaskId.reset();
        RepositoryHarness::TearDown();
    }

    ShortcutIntents intents() {
        return ShortcutIntents({
            .readSnapshot = [this] { return snapshot; },
            .readCredentials = [this]() -> QCoro::Task<std::optional<WidgetBridge::Credentials>> { co_return credentials; },
            .setDone = [this](bool done, QUuid task) -> QCoro::Task<WidgetWriteBack::Outcome> {
                doneWrites.append({done, task});
                co_return outcome;
            },
            .openLink = [this](const QUrl& url) {
                opened.append(url);
                return true;
            },
            .bringForward = [this] { ++broughtForward; },
            .zone = QTimeZone::utc(),
            .locale = QLocale(QLocale::English, QLocale::UnitedKingdom),
        });
    }

    std::optional<WidgetSnapshot> snapshot;
    std::optional<WidgetBridge::Credentials> credentials;
    WidgetWriteBack::Outcome outcome = WidgetWriteBack::Outcome::written;
    QList<std::pair<bool, QUuid>> doneWrites;
    QList<QUrl> opened;
    int broughtForward = 0;
};

TEST_F(ShortcutIntentsTest, WhatsNextReadsTheDayInOrder) {
    const auto withFocus = [](qint64 secondsLeft) {
        WidgetSnapshot day = signedIn();
        day.focus = WidgetSnapshot::Focus{u"Deep work"_s, kNow.addSecs(secondsLeft), true};
        day.blocks = {block(1, u"Booked"_s, -60, 600)};
        return day;
    };
    const auto withBlockEnding = [](qint64 secondsLeft) {
        WidgetSnapshot day = signedIn();
        day.blocks = {block(1, u"Review"_s, -600, secondsLeft)};
        return day;
    };
    const auto waiting = [](int count) {
        WidgetSnapshot day = signedIn();
        day.items = {item(1, u"Done"_s, true)};
        for (int n = 0; n < count; ++n) day.items.append(item(10 + n, u"Waiting %1"_s.arg(n)));
        return day;
    };
    WidgetSnapshot nextLater = signedIn();
    nextLater.blocks = {block(1, u"Earlier"_s, -3600, -1800), block(2, u"Standup"_s, 1800, 3600)};
    WidgetSnapshot onlyBooked = signedIn();
    onlyBooked.items = {item(1, u"Booked item"_s)};
    onlyBooked.blocks = {block(1, u"Booked item"_s, -7200, -3600)};
    WidgetSnapshot clear = signedIn();
    clear.items = {item(1, u"Done"_s, true)};
    clear.nextCall = WidgetSnapshot::Call{u"c"_s, u"Sync"_s, kNow.addSecs(600), QUrl(u"https://meet.example/x"_s)};
    WidgetSnapshot signedOutFocus = withFocus(600);
    signedOutFocus.isSignedIn = false;

    const std::vector<std::pair<std::optional<WidgetSnapshot>, QString>> cases{
        {std::nullopt, u"Sign in to Velmora first."_s},
        {signedOutFocus, u"Sign in to Velmora first."_s},
        {withFocus(-120), u"Deep work, 0 minutes of focus left."_s},
        {withFocus(90), u"Deep work, 1 minutes of focus left."_s},
        {withBlockEnding(30), u"Review, for another 1 minutes."_s},
        {withBlockEnding(61), u"Review, for another 2 minutes."_s},
        {nextLater, u"Nothing right now. Next is Standup at 10:30."_s},
        {waiting(1), u"Nothing booked, but work is waiting. Start with Waiting 0."_s},
        {waiting(3), u"Nothing booked, but work is waiting. Start with Waiting 0 and 2 more after it."_s},
        {onlyBooked, u"Nothing scheduled. The first thing open is Booked item."_s},
        {clear, u"Your day is clear."_s},
    };
    for (const auto& [day, answer] : cases) {
        snapshot = day;
        EXPECT_EQ(intents().whatsNext(), answer);
    }
}

TEST_F(ShortcutIntentsTest, JoinNextCallOpensOnlyWebLinks) {
    EXPECT_EQ(intents().joinNextCall(), u"Nothing on the calendar."_s);
    snapshot = signedIn();
    EXPECT_EQ(intents().joinNextCall(), u"Nothing on the calendar."_s);
    snapshot->nextCall = WidgetSnapshot::Call{u"c"_s, u"Design review"_s, kNow.addSecs(600), std::nullopt};
    EXPECT_EQ(intents().joinNextCall(), u"Design review has no link on it."_s);
    // Someone else's event may carry any link: a program or file link counts as none.
    snapshot->nextCall->joinUrl = QUrl(u"file:///usr/bin/xterm"_s);
    EXPECT_EQ(intents().joinNextCall(), u"Design review has no link on it."_s);
    EXPECT_TRUE(opened.isEmpty());
    snapshot->nextCall->joinUrl = QUrl(u"https://meet.example/abc"_s);
    EXPECT_EQ(intents().joinNextCall(), u"Opening Design review."_s);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://meet.example/abc"_s)});
}

TEST_F(ShortcutIntentsTest, StartFocusChoosesAndHandsOverOnce) {
    QList<QUuid> started;
    // Nothing to choose: nothing pending, but the app still comes forward.
    EXPECT_EQ(intents().startFocus(std::nullopt), u"There is nothing to focus on."_s);
    EXPECT_FALSE(IntentRequests::shared().pendingFocusTaskId);
    EXPECT_EQ(broughtForward, 1);

    WidgetSnapshot day = signedIn();
    day.items = {item(1, u"Done"_s, true), item(2, u"Open"_s)};
    day.blocks = {block(3, u"Running"_s, -60, 600, true)};
    snapshot = day;
    // Before the app registered its handler the request waits.
    EXPECT_EQ(intents().startFocus(std::nullopt), u"Timer running."_s);
    EXPECT_EQ(IntentRequests::shared().pendingFocusTaskId, id(3));
    IntentRequests::shared().setOnStartFocus([&started](QUuid task) { started.append(task); });
    EXPECT_EQ(started, QList<QUuid>{id(3)});

    snapshot->blocks.clear();
    intents().startFocus(std::nullopt);
    intents().startFocus(TodayTaskEntity{id(7), u"Given"_s, true});
    EXPECT_EQ(started, (QList<QUuid>{id(3), id(2), id(7)}));
    EXPECT_FALSE(IntentRequests::shared().pendingFocusTaskId);
}

TEST_F(ShortcutIntentsTest, RescheduleWritesTheNextLocalDay) {
    // Late in the evening, local time: tomorrow is the next calendar day there.
    const QDateTime lateEvening(QDate(2025, 3, 1), QTime(23, 30), QTimeZone::systemTimeZone());
    clock.set(lateEvening.toUTC());
    reply(test::taskRow(id(4)));
    ShortcutIntents local({.readSnapshot = [this] { return snapshot; }});
    EXPECT_EQ(test::run(local.rescheduleToTomorrow({id(4), u"Write the brief"_s, false})),
              u"Moved to tomorrow: Write the brief."_s);
    ASSERT_EQ(requests().size(), 1);
    EXPECT_TRUE(lines().first().startsWith(u"PATCH tasks?id=eq."_s + uuidUpper(id(4))));
    EXPECT_EQ(test::bodyOf(requests().first()).toObject(), (QJsonObject{{u"start_date"_s, u"2025-03-02"_s}}));

    refuse();
    EXPECT_THROW(test::run(local.rescheduleToTomorrow({id(4), u"Write the brief"_s, false})), AppError);
}

TEST_F(ShortcutIntentsTest, CompleteAnswersByOutcome) {
    EXPECT_EQ(test::run(intents().completeTask({id(5), u"Ship it"_s, false})), u"Done: Ship it."_s);
    outcome = WidgetWriteBack::Outcome::queued;
    EXPECT_EQ(test::run(intents().completeTask({id(5), u"Ship it"_s, false})),
              u"Noted. It will sync when Velmora is next open."_s);
    EXPECT_EQ(doneWrites, (QList<std::pair<bool, QUuid>>{{true, id(5)}, {true, id(5)}}));
}

TEST_F(ShortcutIntentsTest, CaptureReadsTheSentenceIntoTheCaptureProject) {
    // Blank text is answered before anything is read.
    EXPECT_EQ(test::run(intents().captureTask(u"  \n "_s)), u"There was nothing to add."_s);
    EXPECT_THROW(test::run(intents().captureTask(u"Call Ana"_s)), IntentNotReadyError);
    snapshot = signedIn();
    EXPECT_THROW(test::run(intents().captureTask(u"Call Ana"_s)), IntentNotReadyError);
    EXPECT_TRUE(requests().isEmpty());

    snapshot->capture = WidgetSnapshot::CaptureTarget{id(20), id(21), u"Inbox"_s};
    credentials = WidgetBridge::Credentials{u"http://x"_s, u"anon"_s, u"token"_s, kNow.addSecs(30), id(30)};
    reply(test::taskRow(id(6)));
    EXPECT_EQ(test::run(intents().captureTask(u" Read https://a.example/1 and https://b.example/2 \n"_s)),
              u"Added to Inbox."_s);
    // The new task's insert (the GitHub follow-up may ask after it).
    const auto inserts = [this] {
        QList<QJsonObject> bodies;
        for (const HttpRequest& request : requests())
            if (test::requestLine(request).startsWith(u"POST tasks"_s)) bodies.append(test::bodyOf(request).toObject());
        return bodies;
    };
    ASSERT_EQ(inserts().size(), 1);
    const QJsonObject body = inserts().first();
    EXPECT_EQ(body.value(u"project_id"_s).toString(), uuidUpper(id(21)));
    EXPECT_EQ(body.value(u"created_by"_s).toString(), uuidUpper(id(30)));
    EXPECT_EQ(body.value(u"status"_s).toString(), u"todo"_s);
    EXPECT_EQ(body.value(u"description"_s).toString(), u"https://a.example/1\nhttps://b.example/2"_s);

    credentials.reset();
    reply(test::taskRow(id(6)));
    test::run(intents().captureTask(u"Plain task"_s));
    ASSERT_EQ(inserts().size(), 2);
    const QJsonObject plain = inserts().last();
    EXPECT_FALSE(plain.contains(u"description"_s) && !plain.value(u"description"_s).isNull());
    EXPECT_FALSE(plain.contains(u"created_by"_s) && !plain.value(u"created_by"_s).isNull());
    EXPECT_EQ(plain.value(u"title"_s).toString(), u"Plain task"_s);
}

}  // namespace
}  // namespace velmora
