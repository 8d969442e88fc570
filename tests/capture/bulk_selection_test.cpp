// Which tasks a bulk selector matches at a moment (days in the Rome calendar), and the texts that
// name an action and a selector.
#include <gtest/gtest.h>

#include "capture/bulk_command.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid design = test::id(101);
const QUuid web = test::id(102);
const QUuid elena = test::id(1);

TaskItem task(std::optional<QDateTime> deadline, TaskStatus status = TaskStatus::todo,
              TaskPriority priority = TaskPriority::medium, std::optional<QList<QUuid>> assignees = QList<QUuid>{},
              QUuid project = design) {
    return test::task(QUuid::createUuid(), deadline, status, priority, project, assignees);
}

struct BulkSelection : test::RomeCalendar {};

TEST_F(BulkSelection, MatchesEachConditionAtTheMoment) {
    // 15:00 on 31 January in Rome: tomorrow is 1 February; the week runs to the start of 8 February.
    const QDateTime now = test::at(2025, 1, 31, 15, 0);
    const auto timing = [](BulkTiming t) { return BulkSelector{.timing = t}; };
    struct Case {
        const char* name;
        TaskItem task;
        BulkSelector selector;
        bool matches;
    };
    const std::vector<Case> cases{
        {"overdue one second ago", task(now.addSecs(-1)), timing(BulkTiming::overdue), true},
        {"overdue exactly now", task(now), timing(BulkTiming::overdue), false},
        {"done and past is not overdue", task(now.addSecs(-3600), TaskStatus::done), timing(BulkTiming::overdue), false},
        {"done earlier today is due today", task(test::at(2025, 1, 31, 9), TaskStatus::done), timing(BulkTiming::dueToday),
         true},
        {"due today late tonight", task(test::at(2025, 1, 31, 23, 59)), timing(BulkTiming::dueToday), true},
        {"due today, but tomorrow", task(test::at(2025, 2, 1, 0, 0)), timing(BulkTiming::dueToday), false},
        {"tomorrow at dawn", task(test::at(2025, 2, 1, 0, 0)), timing(BulkTiming::dueTomorrow), true},
        {"tomorrow at night", task(test::at(2025, 2, 1, 23, 59)), timing(BulkTiming::dueTomorrow), true},
        {"tomorrow, but the day after", task(test::at(2025, 2, 2, 0, 0)), timing(BulkTiming::dueTomorrow), false},
        {"week from the first instant of today", task(test::at(2025, 1, 31, 0, 0)), timing(BulkTiming::dueThisWeek), true},
        {"week, late on the seventh day after", task(test::at(2025, 2, 7, 23, 59)), timing(BulkTiming::dueThisWeek), true},
        {"week, the eighth day after", task(test::at(2025, 2, 8, 0, 0)), timing(BulkTiming::dueThisWeek), false},
        {"week, yesterday", task(test::at(2025, 1, 30, 23, 59)), timing(BulkTiming::dueThisWeek), false},
        {"no deadline matches noDeadline", task(std::nullopt), timing(BulkTiming::noDeadline), true},
        {"no deadline is not overdue", task(std::nullopt), timing(BulkTiming::overdue), false},
        {"no deadline is not due today", task(std::nullopt), timing(BulkTiming::dueToday), false},
        {"no deadline is not due tomorrow", task(std::nullopt), timing(BulkTiming::dueTomorrow), false},
        {"no deadline is not due this week", task(std::nullopt), timing(BulkTiming::dueThisWeek), false},
        {"no deadline fails hasDeadline", task(std::nullopt), BulkSelector{.hasDeadline = true}, false},
        {"a deadline passes hasDeadline", task(now), BulkSelector{.hasDeadline = true}, true},
        {"done and overdue never match", task(now.addSecs(-60), TaskStatus::done),
         BulkSelector{.status = BulkStatusFilter::done, .timing = BulkTiming::overdue}, false},
        {"open takes review", task(now, TaskStatus::review), BulkSelector{.status = BulkStatusFilter::open}, true},
        {"open refuses done", task(now, TaskStatus::done), BulkSelector{.status = BulkStatusFilter::open}, false},
        {"done takes done", task(now, TaskStatus::done), BulkSelector{.status = BulkStatusFilter::done}, true},
        {"project", task(now), BulkSelector{.projectId = design}, true},
        {"other project", task(now, TaskStatus::todo, TaskPriority::medium, QList<QUuid>{}, web),
         BulkSelector{.projectId = design}, false},
        {"assignee", task(now, TaskStatus::todo, TaskPriority::medium, QList<QUuid>{elena}),
         BulkSelector{.assigneeId = elena}, true},
        {"assignees not loaded never match a person", task(now, TaskStatus::todo, TaskPriority::medium, std::nullopt),
         BulkSelector{.assigneeId = elena}, false},
        {"assignees not loaded count as unassigned", task(now, TaskStatus::todo, TaskPriority::medium, std::nullopt),
         BulkSelector{.unassigned = true}, true},
        {"someone assigned", task(now, TaskStatus::todo, TaskPriority::medium, QList<QUuid>{elena}),
         BulkSelector{.unassigned = true}, false},
        {"priority", task(now, TaskStatus::todo, TaskPriority::high), BulkSelector{.priority = TaskPriority::high}, true},
        {"excluded priority", task(now, TaskStatus::todo, TaskPriority::high),
         BulkSelector{.excludePriority = TaskPriority::high}, false},
        {"priority both ways", task(now, TaskStatus::todo, TaskPriority::low),
         BulkSelector{.priority = TaskPriority::low, .excludePriority = TaskPriority::low}, false},
        {"the empty selector", task(std::nullopt, TaskStatus::done), BulkSelector{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BulkSelector::matches(c.task, c.selector, now), c.matches);
    }

    QList<TaskItem> tasks;
    for (const Case& c : cases) tasks.append(c.task);
    QList<TaskItem> expected;
    for (const Case& c : cases) {
        if (BulkSelector::matches(c.task, timing(BulkTiming::noDeadline), now)) expected.append(c.task);
    }
    EXPECT_EQ(BulkSelector::matching(tasks, timing(BulkTiming::noDeadline), now), expected);
    EXPECT_EQ(expected.size(), 1 + 4 + 1 + 1);  // the seven cases without a deadline, in their order
    EXPECT_TRUE(BulkSelector::matching({}, BulkSelector{}, now).isEmpty());
}

TEST_F(BulkSelection, TheWeekAndTomorrowAreCalendarDaysAcrossTheClockChange) {
    // Saturday 29 March 2025, the night before the clocks go forward in Rome.
    const QDateTime now = test::at(2025, 3, 29, 23, 30);
    EXPECT_TRUE(BulkSelector::isDueTomorrow(task(test::at(2025, 3, 30, 23, 59)), now));
    EXPECT_TRUE(BulkSelector::isDueThisWeek(task(test::at(2025, 4, 5, 23, 59)), now));
    EXPECT_FALSE(BulkSelector::isDueThisWeek(task(test::at(2025, 4, 6, 0, 0)), now));
}

TEST(BulkTexts, ActionDescriptions) {
    const RelativeShift twoDays{2, RelativeShift::Unit::day, u"2 days later"_s, true};
    struct Case {
        BulkAction action;
        QString text;
    };
    const std::vector<Case> cases{
        {{.verb = BulkVerb::assign, .assignee = ParsedAssignee{elena, u"Elena Neri"_s, {}, {}}}, u"assign to Elena Neri"_s},
        {{.verb = BulkVerb::assign}, u"assign\u2026"_s},
        {{.verb = BulkVerb::move, .project = ParsedProject{web, u"web app"_s}}, u"move to web app"_s},
        {{.verb = BulkVerb::move}, u"move\u2026"_s},
        {{.verb = BulkVerb::priority, .priority = TaskPriority::high}, u"set high priority"_s},
        {{.verb = BulkVerb::priority, .priority = TaskPriority::medium}, u"set medium priority"_s},
        {{.verb = BulkVerb::priority}, u"set priority\u2026"_s},
        {{.verb = BulkVerb::deadline,
          .deadline = test::at(2025, 3, 7),
          .clearsDeadline = true,
          .deadlineLabel = u"Fri, Mar 7"_s,
          .deadlineShift = twoDays},
         u"clear deadline"_s},
        {{.verb = BulkVerb::deadline, .deadlineLabel = u"Fri, Mar 7"_s, .deadlineShift = twoDays},
         u"move deadline 2 days later"_s},
        {{.verb = BulkVerb::deadline, .deadline = test::at(2025, 3, 7), .deadlineLabel = u"Fri, Mar 7"_s},
         u"set deadline Fri, Mar 7"_s},
        {{.verb = BulkVerb::deadline, .deadline = test::at(2025, 3, 7)}, u"set deadline\u2026"_s},
        {{.verb = BulkVerb::complete}, u"mark complete"_s},
        {{.verb = BulkVerb::reopen}, u"reopen"_s},
        {{.verb = BulkVerb::delete_}, u"delete"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(BulkAction::shortDescription(c.action), c.text);
    }
}

TEST(BulkTexts, SelectorDescriptions) {
    struct Case {
        BulkSelector selector;
        QString text;
    };
    const std::vector<Case> cases{
        {{}, u"tasks"_s},
        {{.projectId = design}, u"tasks"_s},
        {{.projectId = design, .projectName = u"Design"_s, .priority = TaskPriority::high, .timing = BulkTiming::overdue},
         u"high-priority tasks in Design that are overdue"_s},
        {{.assigneeId = elena, .assigneeName = u"Elena"_s, .excludePriority = TaskPriority::low,
          .timing = BulkTiming::dueThisWeek},
         u"tasks that aren\u2019t low-priority assigned to Elena due this week"_s},
        {{.unassigned = true, .status = BulkStatusFilter::done}, u"tasks with no assignee already done"_s},
        {{.status = BulkStatusFilter::open, .hasDeadline = true}, u"tasks with a deadline"_s},
        {{.status = BulkStatusFilter::done, .timing = BulkTiming::noDeadline, .hasDeadline = true},
         u"tasks without a deadline"_s},
        {{.timing = BulkTiming::dueToday}, u"tasks due today"_s},
        {{.timing = BulkTiming::dueTomorrow}, u"tasks due tomorrow"_s},
        {{.projectName = u"Design"_s,
          .assigneeName = u"Elena"_s,
          .unassigned = true,
          .priority = TaskPriority::high,
          .excludePriority = TaskPriority::low,
          .timing = BulkTiming::overdue},
         u"high-priority tasks that aren\u2019t low-priority in Design assigned to Elena with no assignee that are overdue"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(BulkSelector::shortDescription(c.selector), c.text);
    }
}

}  // namespace
}  // namespace velmora
