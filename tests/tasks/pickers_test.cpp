// The time rail, the pickers, the day timeline, the recurrence editor and the comment row: their
// pure rules as tables, smoke tests offscreen with their texts, and the comment row's autosave on
// the test clock. With VELMORA_SNAPSHOT_DIR set the views are also written out as images.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "foundation/day_conversions.h"
#include "foundation/uuid_text.h"
#include "models/clock_text.h"
#include "repositories/repository_test_support.h"
#include "stores/autosave.h"
#include "tasks/comment_row.h"
#include "tasks/day_timeline.h"
#include "tasks/picker_kit.h"
#include "tasks/task_book_time_picker.h"
#include "tasks/task_calendar_rail.h"
#include "tasks/task_due_picker.h"
#include "tasks/task_people_picker.h"
#include "tasks/task_recurrence_editor.h"
#include "tasks/task_takes_picker.h"
#include "tasks/task_time_model.h"
#include "ui/testing/snapshot.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

void shoot(QWidget& widget, const QString& name, QSize size) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = renderSnapshot(widget, {.size = size, .scale = 1, .scheme = scheme});
        EXPECT_FALSE(image.isNull());
        saveSnapshot(image, name + (scheme == ColorScheme::dark ? u"-dark"_s : u"-light"_s));
    }
}

template <class T>
QStringList texts(const QWidget& root) {
    // Rebuilt rows are shown by their layout and old ones deleted once events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QStringList out;
    for (const T* child : root.findChildren<T*>()) {
        if (child->isVisibleTo(&root)) out.append(child->text());
    }
    return out;
}

// ---- Picker kit -------------------------------------------------------------------------------

TEST(PickerKit, HeadingBadgeFieldAndKey) {
    TaskSheetHeading heading(u"On the calendar"_s);
    EXPECT_EQ(heading.shownText(), u"ON THE CALENDAR"_s);
    EXPECT_FALSE(heading.badgeText());
    heading.setCount(3);
    EXPECT_EQ(heading.badgeText(), u"3"_s);
    heading.setCount(0);
    EXPECT_FALSE(heading.badgeText());

    PickerField field(u"mon 14:30"_s, u"clock"_s);
    EXPECT_FALSE(field.showsReturnHint());
    int submits = 0;
    QObject::connect(&field, &PickerField::submitted, [&] { ++submits; });
    QTest::keyClick(field.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submits, 1) << "Return in an empty field still submits";
    field.lineEdit()->setText(u" "_s);
    EXPECT_TRUE(field.showsReturnHint());
    field.setFeedback(u"Understood"_s, false);
    EXPECT_EQ(field.feedback(), u"Understood"_s);

    QWidget wide;
    wide.resize(400, 60);
    auto* layout = new QHBoxLayout(&wide);
    auto* key = new InkKey(u"1h"_s, false, 36, &wide);
    layout->addWidget(key);
    wide.show();
    EXPECT_GE(key->height(), 36);
    EXPECT_GT(key->width(), 300);
}

// ---- Day timeline -----------------------------------------------------------------------------

TEST(DayTimelineGeometry, SnapClickAndDrag) {
    const DayTimeline::Geometry g;
    EXPECT_DOUBLE_EQ(g.height(), 376);
    EXPECT_DOUBLE_EQ(g.y(8 * 60), 8);
    // Drag: 15 points down is 30 minutes; 7 points is 14 minutes, which snaps to 9:15.
    EXPECT_EQ(g.dragged(540, 15, 60), 570);
    EXPECT_EQ(g.dragged(540, 7, 60), 555);
    EXPECT_EQ(g.dragged(540, -1000, 60), 480);
    EXPECT_EQ(g.dragged(540, 1000, 60), 1140);
    EXPECT_EQ(g.dragged(540, 1000, 50), 1155) << "1150 rounds to 1155, past the last line";
    // Click: centred on the clicked time, raised to the first hour.
    EXPECT_EQ(g.clicked(g.y(600), 60), 570);
    EXPECT_EQ(g.clicked(g.y(480), 60), 480);
    // Halves round away from zero: 547.5 / 15 = 36.5 quarters.
    EXPECT_EQ(g.snapped(547, 60), 540);
    EXPECT_EQ(g.snapped(548, 60), 555);
    // Heights and drawn spans of items.
    EXPECT_DOUBLE_EQ(g.blockHeight(10), 18);
    EXPECT_DOUBLE_EQ(g.itemSpan(600, 605)->second, 14);
    EXPECT_EQ(g.itemSpan(420, 510)->first, g.y(480) + 1);
    EXPECT_FALSE(g.itemSpan(1200, 1260));
    EXPECT_FALSE(g.itemSpan(1380, 60)) << "an item past midnight is not drawn";
}

TEST(DayTimelineView, ClickOutsideTheGutterMovesTheBlock) {
    DayTimeline timeline({});
    timeline.resize(330, 376);
    timeline.show();
    QList<qint64> starts;
    QObject::connect(&timeline, &DayTimeline::startChanged, [&](qint64 s) { starts.append(s); });
    QTest::mouseClick(&timeline, Qt::LeftButton, {}, QPoint(20, int(timeline.geometry().y(600))));
    EXPECT_TRUE(starts.isEmpty()) << "the gutter does not react";
    QTest::mouseClick(&timeline, Qt::LeftButton, {}, QPoint(200, int(timeline.geometry().y(900))));
    EXPECT_EQ(starts, QList<qint64>{870});
}

// ---- Due-date picker --------------------------------------------------------------------------

TEST(DuePickerRules, QuickDaysPerWeekday) {
    const Calendar calendar(QTimeZone::utc(), 2);
    // 13 October 2025 is a Monday.
    const struct {
        int day;
        std::optional<int> friday;
        int monday;
    } rows[] = {{13, 4, 7}, {14, 3, 6}, {15, 2, 5}, {16, std::nullopt, 4}, {17, std::nullopt, 3}, {18, 6, 2}, {19, 5, 1}};
    for (const auto& row : rows) {
        const QDateTime now(QDate(2025, 10, row.day), QTime(15, 0), QTimeZone::utc());
        const QDateTime t0(QDate(2025, 10, row.day), QTime(0, 0), QTimeZone::utc());
        QList<TaskDuePicker::Quick> expected{{u"Today"_s, t0}, {u"Tomorrow"_s, t0.addDays(1)}};
        if (row.friday) expected.append({u"Friday"_s, t0.addDays(*row.friday)});
        expected.append({u"Next Monday"_s, t0.addDays(row.monday)});
        expected.append({u"In two weeks"_s, t0.addDays(14)});
        EXPECT_EQ(TaskDuePicker::quickDays(now, calendar), expected) << row.day;
    }
}

TEST(DuePickerRules, MonthGridStartsOnMonday) {
    const Calendar calendar(QTimeZone("Europe/Rome"), 2);
    const auto at = [&](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), calendar.timeZone()); };
    // September 2025 starts on a Monday; June 2025 on a Sunday; February 2027 has 28 days from a Monday.
    QList<QDateTime> grid = TaskDuePicker::monthGrid(at(2025, 9, 17), calendar);
    ASSERT_EQ(grid.size(), 42);
    EXPECT_EQ(grid.first(), at(2025, 9, 1));
    grid = TaskDuePicker::monthGrid(at(2025, 6, 3), calendar);
    EXPECT_EQ(grid.first(), at(2025, 5, 26));
    grid = TaskDuePicker::monthGrid(at(2027, 2, 1), calendar);
    EXPECT_EQ(grid.first(), at(2027, 2, 1));
    EXPECT_EQ(grid.last(), at(2027, 3, 14));
    // Across the clock change every cell is a local midnight.
    for (const QDateTime& day : TaskDuePicker::monthGrid(at(2025, 10, 1), calendar)) EXPECT_EQ(calendar.timeOf(day), QTime(0, 0));
}

// ---- People picker ----------------------------------------------------------------------------

WorkspaceMember person(int n, const QString& name, std::optional<QString> nickname = std::nullopt, bool withProfile = true) {
    WorkspaceMember m;
    m.userId = QUuid::fromString(u"{00000000-0000-4000-8000-0000000000%1}"_s.arg(n, 2, 10, QChar(u'0')));
    m.nickname = std::move(nickname);
    if (withProfile) {
        Profile p;
        p.id = m.userId;
        p.fullName = name;
        p.email = name.toLower().remove(u' ') + u"@example.com"_s;
        m.profile = p;
    }
    return m;
}

TEST(PeoplePickerRules, OrderAndSearch) {
    TaskPeoplePicker::People people;
    people.members = {person(1, u"anna"_s), person(2, u"Zoe"_s), person(3, u"Bea"_s), person(4, u"Me"_s),
                      person(5, QString(), u"ghost"_s, false), person(6, u"Émile"_s)};
    people.currentUserId = people.members[3].userId;
    TaskAssignee onIt;
    onIt.userId = people.members[2].userId;
    people.assignees = {onIt};
    QStringList order;
    for (const auto& m : TaskPeoplePicker::ordered(people)) order.append(m.profile ? TaskPeoplePicker::nameOf(m) : u"?"_s);
    // Self, then the people on the task, then the rest by code point: the profile-less member sorts
    // as the empty name, capitals before small letters, accents after both.
    EXPECT_EQ(order, (QStringList{u"Me"_s, u"Bea"_s, u"?"_s, u"Zoe"_s, u"anna"_s, u"Émile"_s}));

    const auto found = [&](const QString& query) {
        QStringList names;
        for (const auto& m : people.members)
            if (TaskPeoplePicker::matches(m, query)) names.append(m.profile ? TaskPeoplePicker::nameOf(m) : u"?"_s);
        return names;
    };
    EXPECT_EQ(found(u"  ANN \t"_s), QStringList{u"anna"_s});
    EXPECT_EQ(found(u"   "_s).size(), 6);
    EXPECT_EQ(found(u"gho"_s), QStringList{u"?"_s});
    EXPECT_EQ(found(u"emile"_s), QStringList{}) << "accents count";
    EXPECT_EQ(found(u"e\u0301mile"_s), QStringList{u"Émile"_s}) << "canonically equal spellings match";
    EXPECT_EQ(found(u"zoe@example"_s), QStringList{u"Zoe"_s});
    EXPECT_EQ(TaskPeoplePicker::tooltip(true, true), u"Take yourself off this task"_s);
    EXPECT_EQ(TaskPeoplePicker::tooltip(false, false), u"Put them on this task"_s);

    // Code points, not UTF-16 units: a name from beyond the first plane sorts after U+FFxx.
    people.members = {person(7, u"\U0001F600 Smile"_s), person(8, u"\uFF21 Wide"_s)};
    people.currentUserId.reset();
    people.assignees.clear();
    order.clear();
    for (const auto& m : TaskPeoplePicker::ordered(people)) order.append(TaskPeoplePicker::nameOf(m));
    EXPECT_EQ(order, (QStringList{u"\uFF21 Wide"_s, u"\U0001F600 Smile"_s}));
}

TEST(PeoplePickerView, SearchBoxGroupsAndMoves) {
    TaskPeoplePicker::People people;
    for (int i = 1; i <= 6; ++i) people.members.append(person(i, u"Person %1"_s.arg(i)));
    int loads = 0;
    std::optional<QUuid> movedTo;
    const QUuid project = QUuid::fromString(u"{99999999-0000-4000-8000-000000000009}"_s);
    TaskPeoplePicker::Actions actions;
    actions.loadElsewhere = [&]() -> QCoro::Task<void> {
        ++loads;
        co_return;
    };
    actions.moveToWorkspace = [&](WorkspaceMember, TaskPeoplePicker::Place) -> QCoro::Task<std::optional<QUuid>> { co_return project; };
    TaskPeoplePicker picker(people, actions);
    QObject::connect(&picker, &TaskPeoplePicker::moved, [&](QUuid id) { movedTo = id; });
    picker.show();
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(picker.showsSearch());
    people.members.append(person(7, u"Person 7"_s));
    picker.setPeople(people);
    EXPECT_TRUE(picker.showsSearch());
    EXPECT_EQ(picker.searchPlaceholder(), u"Search the team"_s);

    TaskPeoplePicker::Place design{{}, {}, {person(20, u"Dana"_s), person(21, u"<b>Carl</b>"_s)}};
    design.workspace.name = u"Design"_s;
    people.elsewhere = {design};
    picker.setPeople(people);
    EXPECT_EQ(picker.searchPlaceholder(), u"Search everyone"_s);
    EXPECT_EQ(picker.rowCount(), 9);
    const QStringList labels = texts<QLabel>(picker);
    EXPECT_TRUE(labels.contains(u"DESIGN"_s)) << labels.join(u'|').toStdString();
    EXPECT_TRUE(labels.contains(u"Moves to Design"_s));
    EXPECT_TRUE(labels.contains(u"<b>Carl</b>"_s));
    for (const QLabel* label : picker.findChildren<QLabel*>()) {
        if (label->text().contains(u"<b>"_s)) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    picker.setQuery(u"dana"_s);
    EXPECT_EQ(picker.rowCount(), 1);
    picker.setQuery(u"nobody at all"_s);
    EXPECT_TRUE(texts<QLabel>(picker).contains(u"Nobody by that name."_s));
    picker.clickPerson(design.newcomers[0], design);
    EXPECT_EQ(movedTo, project);
    picker.setQuery(QString());
    shoot(picker, u"29-people-picker"_s, {290, 480});
}

// ---- Length picker ----------------------------------------------------------------------------

TEST(LengthPicker, ProgressKeysAndTypedLength) {
    const struct {
        std::optional<qint64> estimate;
        qint64 in;
        std::optional<QString> text;
    } rows[] = {{60, 0, std::nullopt},       {std::nullopt, -5, std::nullopt},    {std::nullopt, 75, u"1h 15m in so far"_s},
                {60, 60, u"1h done"_s},      {60, 90, u"1h 30m done"_s},          {90, 20, u"20m done, 1h 10m to go"_s}};
    for (const auto& row : rows) EXPECT_EQ(TaskTakesPicker::progressText(row.estimate, row.in), row.text);

    const QList<qint64> presets{15, 30, 45, 60, 90, 120, 180, 240};
    TaskTakesPicker picker(45, 20, presets);
    EXPECT_EQ(texts<InkKey>(picker), (QStringList{u"15m"_s, u"30m"_s, u"45m"_s, u"1h"_s, u"1h 30m"_s, u"2h"_s, u"3h"_s, u"4h"_s}));
    int lit = 0;
    for (const InkKey* key : picker.findChildren<InkKey*>()) lit += key->isOn() ? 1 : 0;
    EXPECT_EQ(lit, 1);
    EXPECT_TRUE(texts<QLabel>(picker).contains(u"Focus runs this long, and Book time books the same."_s));
    EXPECT_TRUE(texts<QuietLink>(picker).contains(u"No estimate"_s));
    std::vector<std::optional<qint64>> chosen;
    int closes = 0;
    QObject::connect(&picker, &TaskTakesPicker::minutesChosen, [&](std::optional<qint64> m) { chosen.push_back(m); });
    QObject::connect(&picker, &TaskTakesPicker::closeRequested, [&] { ++closes; });
    picker.typedField()->setText(u"soon"_s);
    picker.submitTyped();
    EXPECT_EQ(picker.typedField()->feedback(), u"Not a length yet. Try: 50m, or 1h 20m"_s);
    EXPECT_EQ(closes, 0);
    picker.typedField()->setText(u"1h 20m"_s);
    picker.submitTyped();
    EXPECT_EQ(chosen, (std::vector<std::optional<qint64>>{80}));
    EXPECT_EQ(closes, 1);
    shoot(picker, u"29-length-picker"_s, {330, 330});

    TaskTakesPicker none(std::nullopt, 0, presets);
    EXPECT_FALSE(texts<QuietLink>(none).contains(u"No estimate"_s));
}

// ---- Views over the time model ------------------------------------------------------------------

struct TimeViews : test::RepositoryHarness {
    Calendar calendar{QTimeZone::utc(), 2};
    ScopedCalendar scopedCalendar{calendar};
    const QUuid user = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
    const QUuid taskId = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
    TaskTimeModel model{bundle.calendar};

    void SetUp() override {
        test::RepositoryHarness::SetUp();
        clock.set(QDateTime(QDate(2025, 10, 15), QTime(8, 0), Qt::UTC));  // a Wednesday
        test::finish(model.load(taskId, user));
    }
    QDateTime at(int day, int h, int m = 0) const { return QDateTime(QDate(2025, 10, day), QTime(h, m), Qt::UTC); }
    CalendarBlock block(int n, const QDateTime& start, qint64 seconds, CalendarBlockSource source = CalendarBlockSource::planned) const {
        CalendarBlock b;
        b.id = QUuid::fromString(u"{cccccccc-0000-4000-8000-0000000000%1}"_s.arg(n, 2, 10, QChar(u'0')));
        b.taskId = taskId;
        b.userId = user;
        b.startTime = start;
        b.endTime = start.addSecs(seconds);
        b.source = source;
        return b;
    }
    TaskItem task(std::optional<qint64> estimate = std::nullopt, TaskStatus status = TaskStatus::todo) const {
        TaskItem t;
        t.id = taskId;
        t.title = u"Write the brief"_s;
        t.status = status;
        t.estimatedMinutes = estimate;
        return t;
    }
    QList<FreeSlots::Interval> wholeWeek() const { return {{at(14, 0), at(24, 0)}}; }
};

TEST_F(TimeViews, RailTextsOverBlockFixtures) {
    const QDateTime now = at(15, 13, 30);
    model.setBusy({{at(15, 9), at(15, 14)}});
    TaskCalendarRail rail(&model, task(), now, true, true);
    auto summary = rail.summary();
    EXPECT_EQ(summary.primary, u"Today 14:00 is free"_s);
    EXPECT_EQ(summary.secondary, u"not booked yet"_s);
    EXPECT_EQ(summary.bookLink, u"Book 1h"_s);
    rail.setFolded(false);
    EXPECT_FALSE(rail.note());
    EXPECT_TRUE(texts<QAbstractButton>(rail).contains(u"Today 14:00 is free"_s));

    model.setBusy(wholeWeek());
    EXPECT_EQ(rail.summary().primary, u"Nothing booked"_s);
    EXPECT_EQ(rail.note(), u"Nothing booked, and no free hour this week."_s);

    rail.setTask(task(std::nullopt, TaskStatus::done));
    model.setBusy({});
    EXPECT_EQ(rail.summary().primary, u"Nothing booked"_s);
    EXPECT_EQ(rail.note(), u"No time on the calendar."_s);
    EXPECT_FALSE(texts<QAbstractButton>(rail).contains(u"Book time"_s));

    // Five ahead: three rows and "and 2 more"; one under way reads "Planned, today".
    rail.setTask(task(90));
    model.setBlocks({block(1, at(15, 13), 7200), block(2, at(16, 9), 5400), block(3, at(17, 9), 3600),
                     block(4, at(18, 9), 3600), block(5, at(19, 9), 3600)});
    summary = rail.summary();
    EXPECT_EQ(summary.primary, u"Today 13:00, 2h"_s);
    EXPECT_EQ(summary.secondary, u"and 2 more"_s);
    EXPECT_EQ(TaskCalendarRail::upcoming(model.blocks(), now).size(), 3);
    EXPECT_EQ(TaskCalendarRail::kindText(model.blocks()[0], false, now, calendar), u"Planned, today"_s);
    EXPECT_EQ(TaskCalendarRail::kindText(model.blocks()[1], false, now, calendar), u"Planned"_s);
    model.setBlocks({block(1, at(16, 9), 3600)});
    EXPECT_EQ(rail.summary().secondary, u"booked"_s);

    // Three past, none ahead, no free stretch: the two latest, the folded line names the earlier.
    model.setBusy(wholeWeek());
    model.setBlocks({block(1, at(10, 9), 3600), block(2, at(11, 9), 3600, CalendarBlockSource::focus), block(3, at(12, 9), 40)});
    const QList<CalendarBlock> held = TaskCalendarRail::held(model.blocks(), now);
    ASSERT_EQ(held.size(), 2);
    EXPECT_EQ(held[0].id, model.blocks()[1].id);
    EXPECT_EQ(rail.summary().primary, u"Sat 9:00, done"_s);
    EXPECT_EQ(TaskCalendarRail::kindText(held[0], true, now, calendar), u"Focus session, done"_s);
    EXPECT_EQ(TaskCalendarRail::blockMinutes(held[1]), 1);
    EXPECT_EQ(TaskCalendarRail::kindText(block(9, at(16, 9), 60, CalendarBlockSource::focus), false, now, calendar),
              u"Focus session"_s);

    // An estimate of 90 asks the free search for 90 minutes and labels the offer with it.
    model.setBlocks({});
    model.setBusy({{at(15, 9), at(15, 14)}, {at(15, 15), at(15, 19)}});
    summary = rail.summary();
    EXPECT_EQ(summary.primary, u"Tomorrow 9:00 is free"_s);
    EXPECT_EQ(summary.bookLink, u"Book 1h 30m"_s);
    EXPECT_TRUE(texts<QAbstractButton>(rail).contains(u"Tomorrow 9:00 is free"_s));

    // Booking controls are disabled while a booking runs.
    model.setIsBooking(true);
    for (const QAbstractButton* button : rail.findChildren<QAbstractButton*>()) {
        if (button->isHidden()) continue;  // an earlier build's, waiting for deletion
        if (button->text() == u"Book time"_s || button->text() == u"Tomorrow 9:00 is free"_s) EXPECT_FALSE(button->isEnabled());
    }
    model.setIsBooking(false);
}

TEST_F(TimeViews, RailWithoutFoldAndItsPicture) {
    const QDateTime now = at(15, 10, 30);
    model.setBlocks({block(1, at(15, 14), 5400), block(2, at(16, 9), 3600, CalendarBlockSource::focus), block(3, at(14, 9), 3600)});
    TaskCalendarRail rail(&model, task(90), now, false, false);
    QWidget* anchor = nullptr;
    QObject::connect(&rail, &TaskCalendarRail::bookTimeRequested, [&](QWidget* a) { anchor = a; });
    EXPECT_FALSE(texts<QAbstractButton>(rail).isEmpty());
    rail.resize(520, 320);
    rail.show();
    ASSERT_TRUE(rail.bookTimeAnchor());
    static_cast<QAbstractButton*>(rail.bookTimeAnchor())->click();
    EXPECT_EQ(anchor, rail.bookTimeAnchor());
    shoot(rail, u"29-rail-open"_s, {520, 300});
    int toggles = 0;
    QObject::connect(&rail, &TaskCalendarRail::toggleFoldRequested, [&] { ++toggles; });
    rail.setFolded(true);
    for (QAbstractButton* button : rail.findChildren<QAbstractButton*>()) button->click();
    EXPECT_EQ(toggles, 0) << "no fold action: the folded line does nothing";
    shoot(rail, u"29-rail-folded"_s, {520, 40});
}

TEST_F(TimeViews, BookTimePickerRules) {
    EXPECT_EQ(TaskBookTimePicker::lengthPresets(std::nullopt), (QList<qint64>{30, 60, 90, 120}));
    EXPECT_EQ(TaskBookTimePicker::lengthPresets(45), (QList<qint64>{30, 45, 60, 90, 120}));
    EXPECT_EQ(TaskBookTimePicker::lengthPresets(90), (QList<qint64>{30, 60, 90, 120}));

    // Nothing busy, an hour, 8:00: 9:00, 10:30 and 12:00 today.
    const QList<QDateTime> starts = TaskBookTimePicker::nextFreeStarts({}, 60, at(15, 8), calendar);
    EXPECT_EQ(starts, (QList<QDateTime>{at(15, 9), at(15, 10, 30), at(15, 12)}));
    EXPECT_EQ(TaskBookTimePicker::suggestionCaption(starts[0], starts, {}, calendar), u"The first free one"_s);
    EXPECT_EQ(TaskBookTimePicker::suggestionCaption(starts[1], starts, {}, calendar), u"A free stretch"_s);
    EXPECT_EQ(TaskBookTimePicker::suggestionCaption(at(16, 9), starts, {}, calendar), u"Start of the day"_s);
    EXPECT_EQ(TaskBookTimePicker::suggestionCaption(at(16, 11), starts, {{at(16, 10), at(16, 10, 50)}}, calendar),
              u"Free after 10:50"_s);
    // Ten minutes are searched as fifteen and spaced 40 minutes apart.
    EXPECT_EQ(TaskBookTimePicker::nextFreeStarts({}, 10, at(15, 8), calendar),
              (QList<QDateTime>{at(15, 9), at(15, 9, 45), at(15, 10, 30)}));
    EXPECT_TRUE(TaskBookTimePicker::nextFreeStarts(wholeWeek(), 60, at(15, 8), calendar).isEmpty());
}

TEST_F(TimeViews, BookTimePickerFlow) {
    model.setBusy(wholeWeek());
    TaskBookTimePicker empty(&model, std::nullopt, std::nullopt);
    EXPECT_EQ(empty.day(), at(16, 0)) << "no free stretch: tomorrow at 9:00";
    EXPECT_EQ(empty.start(), 540);
    EXPECT_TRUE(texts<QLabel>(empty).contains(u"No free stretch this week. Put it on the day instead."_s));

    model.setBusy({{at(15, 9), at(15, 10)}});
    TaskBookTimePicker picker(&model, std::nullopt, 45);
    EXPECT_EQ(picker.length(), 45);
    EXPECT_EQ(picker.chosenStart(), at(15, 10));
    EXPECT_EQ(texts<InkKey>(picker), (QStringList{u"30m"_s, u"45m"_s, u"1h"_s, u"1h 30m"_s, u"2h"_s}));
    EXPECT_EQ(picker.bookButtonText(), u"Book today 10:00"_s);
    EXPECT_EQ(picker.dayTitle(), u"Today, Wed 15 Oct"_s);
    EXPECT_EQ(picker.statusText(), u"Free. Drag the task, or click the day."_s);

    // Typed text: blanks clear the message; an unreadable text says so and moves nothing.
    picker.readTyped(u"whenever"_s);
    EXPECT_EQ(picker.typedField()->feedback(), u"Not a day or a time yet. Try: mon 14:30"_s);
    EXPECT_TRUE(picker.typedField()->feedbackIsError());
    EXPECT_EQ(picker.chosenStart(), at(15, 10));
    picker.readTyped(u"  "_s);
    EXPECT_FALSE(picker.typedField()->feedback());
    EXPECT_TRUE(picker.typedField()->feedbackIsError());
    picker.setStart(870);
    picker.readTyped(u"tomorrow"_s);
    EXPECT_EQ(picker.chosenStart(), at(16, 14, 30));
    EXPECT_EQ(picker.typedField()->feedback(), u"Understood: Thu 16 Oct, 14:30"_s);

    // Overlaps name the first item; this task's own block counts too. A start gone is disabled.
    picker.setItemsForTest({{QUuid(), u"This task"_s, at(16, 14), at(16, 15), true}, {QUuid(), u"Review"_s, at(16, 14, 45), at(16, 16), false}});
    EXPECT_EQ(picker.statusText(), u"Overlaps This task. You can still book it."_s);
    EXPECT_TRUE(picker.canBook());
    picker.pickSuggestion(at(15, 10));
    EXPECT_TRUE(picker.typedField()->text().isEmpty());
    EXPECT_FALSE(picker.typedField()->feedback());
    clock.set(at(15, 10, 0).addSecs(30));
    EXPECT_FALSE(picker.isGone());
    clock.set(at(15, 10, 0).addSecs(61));
    EXPECT_EQ(picker.statusText(), u"That time has already gone."_s);
    EXPECT_FALSE(picker.canBook());
    picker.shiftDay(1);
    EXPECT_EQ(picker.chosenStart(), at(16, 10));
    EXPECT_EQ(picker.bookButtonText(), u"Book Thu 10:00"_s);

    // The planned day is set apart from booking.
    std::optional<QDateTime> planned;
    QObject::connect(&picker, &TaskBookTimePicker::plannedDayChanged, [&](std::optional<QDateTime> d) { planned = d; });
    picker.setPlannedDay(localDayToUtcMidnight(picker.day(), QTimeZone::utc()));
    EXPECT_EQ(planned, at(16, 0));

    // Booking writes the chosen stretch, then the picker closes.
    int closes = 0;
    QObject::connect(&picker, &TaskBookTimePicker::closeRequested, [&] { ++closes; });
    rc.transport->clear();
    picker.bookChosenTime();
    test::drain();
    ASSERT_GE(requests().size(), 1);
    EXPECT_EQ(QString::fromLatin1(requests()[0].method), u"POST"_s);
    EXPECT_EQ(closes, 1);
    clock.set(at(15, 8));
    picker.pickSuggestion(at(15, 10));
    shoot(picker, u"29-book-time-picker"_s, {631, 560});
}

// ---- Due-date picker view -----------------------------------------------------------------------

TEST_F(TimeViews, DuePickerPicksAndClears) {
    TaskDuePicker picker(at(17, 0), calendar);
    EXPECT_EQ(picker.month(), at(1, 0));
    EXPECT_TRUE(texts<QuietLink>(picker).contains(u"No deadline"_s));
    std::vector<std::optional<QDateTime>> chosen;
    QObject::connect(&picker, &TaskDuePicker::deadlineChosen, [&](std::optional<QDateTime> d) { chosen.push_back(d); });
    picker.typedField()->setText(u"soon"_s);
    picker.submitTyped();
    EXPECT_EQ(picker.typedField()->feedback(), u"Not a day yet. Try: fri, or 20 oct"_s);
    picker.typedField()->setText(u"fri 14:30"_s);
    picker.submitTyped();
    picker.clear();
    EXPECT_EQ(chosen, (std::vector<std::optional<QDateTime>>{at(17, 0), std::nullopt}));
    picker.shiftMonth(-13);
    EXPECT_EQ(picker.month(), QDateTime(QDate(2024, 9, 1), QTime(0, 0), Qt::UTC));
    picker.shiftMonth(13);
    shoot(picker, u"29-due-picker"_s, {320, 560});

    TaskDuePicker none(std::nullopt, calendar);
    EXPECT_FALSE(texts<QuietLink>(none).contains(u"No deadline"_s));
}

// ---- Recurrence editor ----------------------------------------------------------------------------

TEST_F(TimeViews, RecurrenceEditorAndRow) {
    RecurrenceRule rule = RecurrenceRule::makeDefault(at(15, 12), QTimeZone::utc());
    rule.byWeekday.clear();
    TaskRecurrenceEditor editor(rule, false, false);
    EXPECT_EQ(editor.lineText(), u"Pick at least one weekday."_s);
    EXPECT_FALSE(editor.mainButton()->isEnabled());
    EXPECT_EQ(editor.mainButton()->text(), u"Start repeating"_s);
    editor.toggleWeekday(3);
    editor.toggleWeekday(1);
    EXPECT_EQ(editor.rule().byWeekday, (QList<qint64>{3, 1}));
    EXPECT_TRUE(editor.mainButton()->isEnabled());
    editor.toggleWeekday(3);
    EXPECT_EQ(editor.rule().byWeekday, QList<qint64>{1});
    int saves = 0;
    QObject::connect(&editor, &TaskRecurrenceEditor::saveRequested, [&] { ++saves; });
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(saves, 1);
    RecurrenceRule counted = editor.rule();
    counted.endType = RecurrenceEndType::afterCount;
    editor.setRule(counted);
    EXPECT_EQ(editor.lineText(), u"Set how many times it should repeat."_s);
    editor.setSaving(true);
    EXPECT_FALSE(editor.mainButton()->isEnabled());

    int saved = 0, changed = 0;
    TaskRecurrenceRow::Actions actions;
    actions.saveRecurrence = [&](RecurrenceRule, TaskItem) -> QCoro::Task<void> {
        ++saved;
        co_return;
    };
    actions.onChange = [&]() -> QCoro::Task<void> {
        ++changed;
        co_return;
    };
    TaskRecurrenceRow row(task(), std::nullopt, false, actions);
    EXPECT_EQ(row.labelText(), u"Does not repeat"_s);
    EXPECT_FALSE(row.showsCaption());
    TaskRecurrenceEditor* opened = row.openEditor();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->rule().freq, RecurrenceFreq::weekly);
    EXPECT_EQ(opened->rule().byWeekday, QList<qint64>{3}) << "Wednesday, today";
    shoot(*opened, u"29-recurrence-editor"_s, {320, 420});
    opened->mainButton()->click();
    test::drain();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(changed, 1);
}

// ---- Comment row ----------------------------------------------------------------------------------

struct CommentRowTest : test::RepositoryHarness {
    const QUuid me = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
    QStringList writes;

    TaskComment comment(const QString& body, std::optional<qint64> editedAfterMs = std::nullopt) const {
        TaskComment c;
        c.id = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);
        c.authorId = me;
        c.body = body;
        c.createdAt = QDateTime(QDate(2025, 2, 27), QTime(9, 5), Qt::UTC);
        if (editedAfterMs) c.updatedAt = c.createdAt->addMSecs(*editedAfterMs);
        return c;
    }
    CommentRow::Actions actions(std::optional<QUuid> currentUser) {
        CommentRow::Actions a;
        a.isOwnComment = [this, currentUser](const TaskComment& c) { return currentUser && c.authorId == *currentUser; };
        a.memberProfile = [](QUuid) { return std::optional<Profile>(); };
        a.updateComment = [this](TaskComment, QString text) -> QCoro::Task<void> {
            writes.append(text);
            co_return;
        };
        return a;
    }
};

TEST_F(CommentRowTest, EditedMarkAndPlainText) {
    EXPECT_FALSE(CommentRow::isEdited(comment(u"x"_s, 1000)));
    EXPECT_TRUE(CommentRow::isEdited(comment(u"x"_s, 1500)));
    EXPECT_FALSE(CommentRow::isEdited(comment(u"x"_s)));

    CommentRow row(comment(u"<img src=x> hello"_s, 1500), actions(std::nullopt), true);
    row.show();
    const QStringList labels = texts<QLabel>(row);
    EXPECT_TRUE(labels.contains(u"Someone"_s));
    EXPECT_TRUE(labels.contains(u"9:05"_s));
    EXPECT_TRUE(labels.contains(u"· edited"_s));
    for (const QLabel* label : row.findChildren<QLabel*>()) {
        if (label->text().contains(u"<img"_s)) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    // Not own (no current user): no pencil or trash, the book button still there.
    QStringList tips;
    for (const QAbstractButton* b : row.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&row)) tips.append(b->toolTip());
    EXPECT_EQ(tips, QStringList{u"Save this answer to the Knowledge Base"_s});
    EXPECT_EQ(relativeTimeText(*comment(u"x"_s).createdAt, clock.now()), u"2 days ago"_s);
}

TEST_F(CommentRowTest, AutosaveDoneEscapeAndRevert) {
    CommentRow row(comment(u"First draft"_s), actions(me), true);
    row.show();
    shoot(row, u"29-comment-row"_s, {480, 70});

    // Done before 0.8 s writes at once.
    row.startEditing();
    EXPECT_TRUE(row.isEditing());
    row.setDraft(u"Second draft"_s);
    clock.advance(std::chrono::milliseconds(300));
    EXPECT_TRUE(writes.isEmpty());
    row.endEditing();
    test::drain();
    EXPECT_EQ(writes, QStringList{u"Second draft"_s});
    EXPECT_FALSE(row.isEditing());

    // Escape writes too; plain Return stays in the editor; Ctrl+Return ends.
    row.startEditing();
    row.setDraft(u"Third draft"_s);
    QTest::keyClick(row.editor(), Qt::Key_Return);
    EXPECT_TRUE(row.isEditing());
    QTest::keyClick(row.editor(), Qt::Key_Escape);
    test::drain();
    EXPECT_FALSE(row.isEditing());
    EXPECT_EQ(writes.size(), 2);
    EXPECT_EQ(writes.last().trimmed(), u"Third draft"_s);
    row.startEditing();
    QTest::keyClick(row.editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(row.isEditing());

    // Going back to the saved text, or to blanks, withdraws the pending write.
    writes.clear();
    row.startEditing();
    row.setDraft(u"Abandoned"_s);
    row.setDraft(u"First draft"_s);
    row.endEditing();
    row.startEditing();
    row.setDraft(u"Abandoned again"_s);
    row.setDraft(u"  \n "_s);
    clock.advance(std::chrono::milliseconds(2000));
    row.endEditing();
    test::drain();
    EXPECT_TRUE(writes.isEmpty());

    // Left alone, the write happens 0.8 s after the last change.
    row.startEditing();
    row.setDraft(u"Waited"_s);
    clock.advance(std::chrono::milliseconds(799));
    EXPECT_TRUE(writes.isEmpty());
    clock.advance(std::chrono::milliseconds(1));
    test::drain();
    EXPECT_EQ(writes, QStringList{u"Waited"_s});
}

}  // namespace
}  // namespace velmora
