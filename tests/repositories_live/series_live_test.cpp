// Repeating tasks against the local backend: a task becomes a series, the rule changes, one
// occurrence is skipped, a task stops repeating, a series ends.
#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct SeriesLive : test::LiveRepositories {
    SeriesRepositoring& series() { return *owner.repos.series; }
    QDateTime today = QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(0, 0), Qt::UTC);

    TaskItem create(const QString& title) {
        TaskInsert insert;
        insert.id = QUuid::createUuid();
        insert.projectId = project;
        insert.title = title;
        insert.priority = TaskPriority::high;
        insert.estimatedMinutes = 15;
        return test::finish(owner.repos.task->createTask(insert));
    }
    RecurrenceRule daily() const {
        RecurrenceRule rule;
        rule.freq = RecurrenceFreq::daily;
        rule.dtstart = today;
        return rule;
    }
    // The series' occurrences as id → status, by day.
    QJsonArray occurrences(const QUuid& seriesId) {
        return test::rest(owner.user.accessToken, "GET",
                          u"/rest/v1/tasks?select=id,status,occurrence_date&series_id=eq."_s + uuidLower(seriesId) +
                              u"&order=occurrence_date"_s)
            .toArray();
    }
};

TEST_F(SeriesLive, ATaskBecomesTheFirstOccurrenceAndRuleChangesRegenerateTheOpenOnes) {
    const TaskItem start = create(u"Standup notes"_s);
    test::finish(owner.repos.task->addAssignee(start.id, {owner.id()}, owner.id()));
    const TaskSeries created = test::finish(series().createSeries(start.id, daily(), owner.id()));
    EXPECT_EQ(created.title, u"Standup notes"_s);
    EXPECT_EQ(created.priority, TaskPriority::high);
    EXPECT_EQ(created.estimatedMinutes, 15);
    EXPECT_EQ(created.defaultAssignees, QList<QUuid>{owner.id()});
    EXPECT_EQ(created.occurrencesMade, 1);
    EXPECT_TRUE(created.active);
    const TaskItem linked = test::finish(owner.repos.task->fetchTask(start.id));
    EXPECT_EQ(linked.seriesId, created.id);
    EXPECT_EQ(linked.occurrenceDate, today);
    EXPECT_EQ(test::finish(series().fetchSeries(created.id)).id, created.id);

    RecurrenceRule weekly = daily();
    weekly.freq = RecurrenceFreq::weekly;
    weekly.interval = 2;
    const TaskSeries changed = test::finish(series().updateSeriesRule(weekly, created.id));
    EXPECT_EQ(changed.freq, RecurrenceFreq::weekly);
    EXPECT_EQ(changed.recurInterval, 2);
    // The open first occurrence was replaced by the one the backend made under the new rule.
    const QJsonArray open = occurrences(created.id);
    ASSERT_EQ(open.size(), 1);
    EXPECT_NE(QUuid(open[0].toObject().value(u"id"_s).toString()), start.id);

    // Skipping it makes the next one; ending keeps done occurrences only.
    const QUuid current(open[0].toObject().value(u"id"_s).toString());
    const std::optional<QUuid> next = test::finish(series().skipOccurrence(current));
    ASSERT_TRUE(next.has_value());
    test::finish(owner.repos.task->setStatus(TaskStatus::done, *next));
    test::finish(series().endSeries(created.id));
    EXPECT_FALSE(test::finish(series().fetchSeries(created.id)).active);
    const QJsonArray left = occurrences(created.id);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].toObject().value(u"status"_s).toString(), u"done"_s);
}

TEST_F(SeriesLive, StoppingATaskKeepsItAndEndsItsSeries) {
    const TaskItem start = create(u"Water the plants"_s);
    const TaskSeries created = test::finish(series().createSeries(start.id, daily(), std::nullopt));
    test::finish(series().stopRepeating(start.id, created.id));
    const TaskItem kept = test::finish(owner.repos.task->fetchTask(start.id));
    EXPECT_FALSE(kept.seriesId.has_value());
    EXPECT_FALSE(kept.occurrenceDate.has_value());
    EXPECT_FALSE(test::finish(series().fetchSeries(created.id)).active);
    EXPECT_TRUE(occurrences(created.id).isEmpty());

    // A task that does not repeat cannot be skipped.
    EXPECT_EQ(test::failureOf(series().skipOccurrence(start.id)).kind(), AppError::Kind::server);
}

}  // namespace
}  // namespace velmora
