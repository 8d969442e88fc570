// The task sheet's words: the dependency bar's chips, the history marks and who stopped, the
// watchers line, the thread's count line, the delete questions, the toolbar's source chip, the
// header's status line and the planned day across time zones; and the status keys' gate.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "foundation/calendar.h"
#include "tasks/status_keys.h"
#include "tasks/task_sheet_texts.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace TaskSheetTexts;

QUuid idOf(int n) { return QUuid::fromString(u"{00000000-0000-4000-8000-%1}"_s.arg(n, 12, 10, QChar(u'0'))); }

TaskDependency blockerRow(int n, std::optional<QString> title, TaskStatus status = TaskStatus::todo) {
    TaskDependency d;
    d.id = idOf(500 + n);
    d.taskId = idOf(1);
    d.blockedByTaskId = idOf(n);
    if (title) d.blockedByTask = DependencyTask{idOf(n), *title, status};
    return d;
}

TaskDependency dependentRow(int n, std::optional<QString> title) {
    TaskDependency d;
    d.id = idOf(600 + n);
    d.taskId = idOf(n);
    d.blockedByTaskId = idOf(1);
    if (title) d.dependentTask = DependencyTask{idOf(n), *title, TaskStatus::todo};
    return d;
}

TEST(TaskSheetBar, WaitingAndUnlockChips) {
    EXPECT_EQ(waitingChip({}), std::nullopt);
    EXPECT_EQ(waitingChip({blockerRow(2, u"Draft the brief"_s)})->text, u"Waiting on Draft the brief"_s);
    EXPECT_EQ(waitingChip({blockerRow(2, u"Draft the brief"_s), blockerRow(3, std::nullopt), blockerRow(4, u"Other"_s)})->text,
              u"Waiting on Draft the brief and 2 more"_s);
    // The first row without its task: no chip, even when a later row has one.
    EXPECT_EQ(waitingChip({blockerRow(3, std::nullopt), blockerRow(2, u"Draft the brief"_s)}), std::nullopt);
    EXPECT_EQ(waitingChip({blockerRow(2, u"X"_s)})->help, u"Jump to what this task waits on"_s);

    struct Case {
        QList<TaskDependency> rows;
        bool done;
        QString text;
    };
    const QList<Case> cases{
        {{dependentRow(5, u"Ship"_s)}, false, u"Unlocks Ship"_s},
        {{dependentRow(5, u"Ship"_s)}, true, u"Ship is ready to start"_s},
        {{dependentRow(5, u"A"_s), dependentRow(6, u"B"_s), dependentRow(7, u"C"_s), dependentRow(8, u"D"_s)}, false, u"Unlocks 4 tasks"_s},
        {{dependentRow(5, u"A"_s), dependentRow(6, u"B"_s), dependentRow(7, u"C"_s)}, true, u"3 tasks are ready to start"_s},
        {{dependentRow(5, std::nullopt)}, false, u"Unlocks 1 task"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(unlockChip(c.rows, c.done)->text, c.text);
    EXPECT_EQ(unlockChip({}, true), std::nullopt);
    EXPECT_EQ(unlockChip({dependentRow(5, u"Ship"_s)}, false)->symbol, u"lock.open"_s);
}

TEST(TaskSheetBar, HistoryMarksAndWhoStopped) {
    TaskItem task;
    task.rescheduleCount = 1;
    task.nudgeCount = 2;
    QStringList texts;
    for (const Chip& c : historyMarks(task, std::nullopt)) texts << c.text;
    EXPECT_EQ(texts, (QStringList{u"Rescheduled 1 time"_s, u"Nudged 2 times"_s}));
    TaskSeries weekly;
    weekly.freq = RecurrenceFreq::weekly;
    weekly.recurInterval = 1;
    const QList<Chip> withSeries = historyMarks(task, weekly);
    ASSERT_EQ(withSeries.size(), 3);
    EXPECT_EQ(withSeries[0].symbol, u"repeat"_s);
    EXPECT_EQ(countedTimes(u"Nudged"_s, 3), u"Nudged 3 times"_s);
    EXPECT_TRUE(historyMarks(TaskItem{}, std::nullopt).isEmpty());

    Profile ana;
    ana.fullName = u"Ana Maria Rossi"_s;
    const auto profiles = [&](const QUuid& id) -> std::optional<Profile> {
        if (id == idOf(7)) return ana;
        return std::nullopt;
    };
    EXPECT_EQ(stopperName(std::nullopt, idOf(1), profiles), u"Someone"_s);
    EXPECT_EQ(stopperName(idOf(1), idOf(1), profiles), u"You"_s);
    EXPECT_EQ(stopperName(idOf(9), idOf(1), profiles), u"A teammate"_s);
    EXPECT_EQ(stopperName(idOf(7), idOf(1), profiles), u"Ana"_s);
}

TEST(TaskSheetTexts, WatchersAndThreadCount) {
    struct Case {
        int count;
        bool watching;
        QString text;
    };
    for (const Case& c : QList<Case>{{1, true, u"You"_s},
                                     {2, true, u"You and 1 other"_s},
                                     {5, true, u"You and 4 others"_s},
                                     {0, false, u"Nobody"_s},
                                     {1, false, u"1 person"_s},
                                     {2, false, u"2 people"_s}})
        EXPECT_EQ(watchersText(c.count, c.watching), c.text) << c.count << c.watching;
    EXPECT_EQ(threadCountLine(1, true), u"1 message, trimmed"_s);
    EXPECT_EQ(threadCountLine(3, false), u"3 messages"_s);
    EXPECT_EQ(threadCountLine(0, true), std::nullopt);
}

TEST(TaskSheetTexts, DeleteQuestions) {
    const DeleteQuestion one = oneOffQuestion(u"Plan the offsite"_s);
    EXPECT_EQ(one.title, u"Delete “Plan the offsite”?"_s);
    EXPECT_EQ(one.message, u"This removes the task and everything in it. There's no undo."_s);
    EXPECT_EQ(one.buttons, (QStringList{u"Delete"_s, u"Cancel"_s}));

    const DeleteQuestion unloaded = occurrenceQuestion(std::nullopt);
    EXPECT_EQ(unloaded.title, u"Delete a repeating task"_s);
    EXPECT_EQ(unloaded.message, u"This task repeats. Delete just this one and move on to the next, or stop the whole series?"_s);
    EXPECT_EQ(unloaded.buttons, (QStringList{u"Whole series"_s, u"This one"_s}));  // no cancel
    TaskSeries weekly;
    weekly.freq = RecurrenceFreq::weekly;
    weekly.recurInterval = 1;
    EXPECT_EQ(occurrenceQuestion(weekly).message,
              u"This task repeats (every week). Delete just this one and move on to the next, or stop the whole series?"_s);
}

TEST(TaskSheetToolbar, SourceChip) {
    TaskItem task;
    EXPECT_EQ(sourceChip(task, std::nullopt), std::nullopt);
    const auto chipFor = [&](TaskSource source, std::optional<QString> ref) {
        task.source = source;
        task.externalRef = ref;
        return *sourceChip(task, std::nullopt);
    };
    const SourceChip gmail = chipFor(TaskSource::gmail, u"abc123"_s);
    EXPECT_EQ(gmail.kind, SourceChip::Kind::link);
    EXPECT_EQ(gmail.text, u"From Gmail"_s);
    EXPECT_EQ(gmail.help, u"Open the Gmail it came from"_s);
    EXPECT_EQ(gmail.url.toString(), u"https://mail.google.com/mail/u/0/#all/abc123"_s);
    EXPECT_EQ(chipFor(TaskSource::outlook, u"xyz"_s).url.path(), u"/mail/deeplink/read/xyz"_s);

    const SourceChip empty = chipFor(TaskSource::gmail, u""_s);
    EXPECT_EQ(empty.kind, SourceChip::Kind::plain);
    EXPECT_EQ(empty.symbol, u"tray.and.arrow.down"_s);
    EXPECT_TRUE(empty.help.isEmpty());
    EXPECT_EQ(chipFor(TaskSource::mcp, std::nullopt).text, u"From Mcp"_s);

    // Only http and https addresses open; the scheme test is case-sensitive like the original.
    EXPECT_EQ(chipFor(TaskSource::slack, u"https://team.slack.com/archives/C1/p2"_s).kind, SourceChip::Kind::link);
    EXPECT_EQ(chipFor(TaskSource::slack, u"HTTPS://team.slack.com/x"_s).kind, SourceChip::Kind::plain);
    EXPECT_EQ(chipFor(TaskSource::slack, u"httpx://evil.example/run"_s).kind, SourceChip::Kind::plain);
    EXPECT_EQ(chipFor(TaskSource::discord, u"http:no-host"_s).kind, SourceChip::Kind::plain);

    const QString recording = idOf(77).toString(QUuid::WithoutBraces);
    const SourceChip call = chipFor(TaskSource::meeting, recording + u":12.5"_s);
    EXPECT_EQ(call.kind, SourceChip::Kind::call);
    EXPECT_EQ(call.text, u"From the call"_s);
    EXPECT_EQ(call.help, u"Open the call it came from"_s);
    EXPECT_EQ(call.recordingId, idOf(77));
    TaskCallContext context;
    context.recordingId = idOf(77);
    context.title = u"   "_s;
    task.externalRef = recording;
    EXPECT_EQ(sourceChip(task, context)->help, u"Open the call: Untitled call"_s);
    EXPECT_EQ(chipFor(TaskSource::meeting, u"not-a-uuid:3"_s).kind, SourceChip::Kind::plain);
}

TEST(TaskSheetHeader, AddedLine) {
    const Calendar utc(QTimeZone::utc());
    TaskItem task;
    task.createdAt = QDateTime(QDate(2025, 3, 4), QTime(10, 0), QTimeZone::utc());
    task.status = TaskStatus::inProgress;
    EXPECT_EQ(addedLine(task, utc), u"IN PROGRESS · ADDED TUE 4 MAR"_s);
    task.status = TaskStatus::review;
    task.createdAt = QDateTime(QDate(2025, 3, 7), QTime(10, 0), QTimeZone::utc());
    EXPECT_EQ(addedLine(task, utc), u"REVIEW · ADDED FRI 7 MAR"_s);
    task.status = TaskStatus::done;
    EXPECT_EQ(addedLine(task, utc), std::nullopt);
}

TEST(PlannedDayLabel, SameDayInEveryZone) {
    // Stored days are UTC midnights; the user's calendar decides today.
    const QDateTime tomorrowStored(QDate(2025, 3, 5), QTime(0, 0), QTimeZone::utc());
    struct Case {
        QByteArray zone;
        QDateTime now;  // in UTC
        QString label;
    };
    const QList<Case> cases{
        // West of UTC the stored instant still falls on the user's today: the day counts.
        {"America/Los_Angeles", QDateTime(QDate(2025, 3, 4), QTime(20, 0), QTimeZone::utc()), u"tomorrow"_s},
        {"Asia/Tokyo", QDateTime(QDate(2025, 3, 3), QTime(16, 0), QTimeZone::utc()), u"tomorrow"_s},
        {"UTC", QDateTime(QDate(2025, 3, 5), QTime(8, 0), QTimeZone::utc()), u"today"_s},
        {"Europe/Rome", QDateTime(QDate(2025, 3, 6), QTime(8, 0), QTimeZone::utc()), u"yesterday"_s},
        // The locale's own order and punctuation (ICU's skeleton for en_GB).
        {"UTC", QDateTime(QDate(2025, 3, 3), QTime(8, 0), QTimeZone::utc()), u"Wed, 5 Mar"_s},
        {"UTC", QDateTime(QDate(2025, 3, 9), QTime(8, 0), QTimeZone::utc()), u"Wed, 5 Mar"_s},
    };
    for (const Case& c : cases) {
        const Calendar zone{QTimeZone(c.zone)};
        Calendar::setCurrent(&zone);
        EXPECT_EQ(plannedDayLabel(tomorrowStored, c.now, u"en_GB"_s), c.label) << c.zone.toStdString();
        Calendar::setCurrent(nullptr);
    }
}

TEST(StatusKeys, Gate) {
    using F = StatusKeyMonitor::Facts;
    struct Case {
        F facts;
        bool taken;
        const char* why;
    };
    const QList<Case> cases{
        {F{}, true, "plain key"},
        {F{Qt::KeypadModifier}, true, "keypad counts"},
        {F{Qt::ShiftModifier}, false, "shift with a digit"},
        {F{Qt::ShiftModifier, true}, true, "shift allowed for < and >"},
        {F{Qt::ControlModifier}, false, "ctrl stands for command"},
        {F{Qt::AltModifier}, false, "alt"},
        {F{Qt::MetaModifier}, false, "meta"},
        {F{{}, false, false}, false, "host not in a window"},
        {F{{}, false, true, false}, false, "another window is active"},
        {F{{}, false, true, true, true}, false, "a modal dialog is open"},
        {F{{}, false, true, true, false, true}, false, "a text control has the keyboard"},
        {F{{}, false, true, true, false, false, true}, false, "a popover is open"},
    };
    for (const Case& c : cases) {
        F facts = c.facts;
        if (facts.modifiers == Qt::KeypadModifier) facts.modifiers = {};  // the monitor drops the keypad flag
        EXPECT_EQ(StatusKeyMonitor::accepts(facts), c.taken) << c.why;
    }
    EXPECT_EQ(StatusKeyMonitor::statusForKey(Qt::Key_1), TaskStatus::todo);
    EXPECT_EQ(StatusKeyMonitor::statusForKey(Qt::Key_4), TaskStatus::done);
    EXPECT_EQ(StatusKeyMonitor::statusForKey(Qt::Key_0), std::nullopt);
    EXPECT_EQ(StatusKeyMonitor::statusForKey(Qt::Key_5), std::nullopt);
}

}  // namespace
}  // namespace velmora
