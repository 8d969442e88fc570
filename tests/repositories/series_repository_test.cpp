// The series repository's rule fields and the order of its requests.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid taskA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid series = QUuid::fromString(u"{55555555-0000-4000-8000-000000000005}"_s);
const QUuid person = QUuid::fromString(u"{dddddddd-0000-4000-8000-00000000000d}"_s);

const QDateTime march3 = QDateTime(QDate(2025, 3, 3), QTime(0, 0), Qt::UTC);

RecurrenceRule rule(RecurrenceFreq freq) {
    RecurrenceRule r;
    r.freq = freq;
    r.dtstart = march3;
    return r;
}

QByteArray seriesRow() {
    return R"({"id": "55555555-0000-4000-8000-000000000005", "project_id": "0F000000-0000-4000-8000-000000000001",
               "title": "Standup notes", "freq": "weekly", "dtstart": "2025-03-03"})";
}

TEST(SeriesRuleFields, EveryKeyIsSentAndOnlyTheApplicableOnesHoldValues) {
    struct Case {
        const char* name;
        std::function<RecurrenceRule()> build;
        const char* fields;
    };
    const std::vector<Case> cases = {
        {"weekly without weekdays, interval 0", [] { auto r = rule(RecurrenceFreq::weekly); r.interval = 0; return r; },
         R"({"freq": "weekly", "recur_interval": 1, "byweekday": null, "bymonthday": null, "dtstart": "2025-03-03",
             "end_type": "never", "end_date": null, "occurrence_limit": null})"},
        {"weekly on two days every 3 weeks",
         [] { auto r = rule(RecurrenceFreq::weekly); r.interval = 3; r.byWeekday = {5, 1}; return r; },
         R"({"freq": "weekly", "recur_interval": 3, "byweekday": [5, 1], "bymonthday": null, "dtstart": "2025-03-03",
             "end_type": "never", "end_date": null, "occurrence_limit": null})"},
        {"daily ignores weekdays and month days",
         [] { auto r = rule(RecurrenceFreq::daily); r.byWeekday = {1}; r.byMonthday = 4; return r; },
         R"({"freq": "daily", "recur_interval": 1, "byweekday": null, "bymonthday": null, "dtstart": "2025-03-03",
             "end_type": "never", "end_date": null, "occurrence_limit": null})"},
        {"monthly with and without a day",
         [] { auto r = rule(RecurrenceFreq::monthly); r.byMonthday = 22; return r; },
         R"({"freq": "monthly", "recur_interval": 1, "byweekday": null, "bymonthday": 22, "dtstart": "2025-03-03",
             "end_type": "never", "end_date": null, "occurrence_limit": null})"},
        {"on a date without the date",
         [] { auto r = rule(RecurrenceFreq::yearly); r.endType = RecurrenceEndType::onDate; r.occurrenceLimit = 3; return r; },
         R"({"freq": "yearly", "recur_interval": 1, "byweekday": null, "bymonthday": null, "dtstart": "2025-03-03",
             "end_type": "on_date", "end_date": null, "occurrence_limit": null})"},
        {"after a count, the end date is not sent",
         [] {
             auto r = rule(RecurrenceFreq::daily);
             r.endType = RecurrenceEndType::afterCount;
             r.occurrenceLimit = 6;
             r.endDate = march3;
             return r;
         },
         R"({"freq": "daily", "recur_interval": 1, "byweekday": null, "bymonthday": null, "dtstart": "2025-03-03",
             "end_type": "after_count", "end_date": null, "occurrence_limit": 6})"},
        {"days are UTC days: late evening west of UTC is the next day",
         [] {
             auto r = rule(RecurrenceFreq::weekly);
             r.dtstart = QDateTime(QDate(2025, 3, 2), QTime(22, 0), QTimeZone(-5 * 3600));
             r.endType = RecurrenceEndType::onDate;
             r.endDate = QDateTime(QDate(2025, 6, 30), QTime(0, 0), Qt::UTC);
             return r;
         },
         R"({"freq": "weekly", "recur_interval": 1, "byweekday": null, "bymonthday": null, "dtstart": "2025-03-03",
             "end_type": "on_date", "end_date": "2025-06-30", "occurrence_limit": null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SupabaseSeriesRepository::seriesRuleFields(c.build()), test::jsonObject(c.fields));
    }
}

struct SeriesTest : test::RepositoryHarness {
    SeriesRepositoring& seriesRepo() { return *bundle.series; }
};

TEST_F(SeriesTest, CreatingReadsTheTaskAndItsPeopleThenLinksTheTask) {
    reply(R"({"project_id": "0F000000-0000-4000-8000-000000000001", "title": "Standup notes"})");
    reply("[]");
    reply(seriesRow());
    const TaskSeries created = test::finish(seriesRepo().createSeries(taskA, rule(RecurrenceFreq::weekly), std::nullopt));
    EXPECT_EQ(created.id, series);
    const QString a = uuidUpper(taskA);
    EXPECT_EQ(lines(), (QStringList{u"GET tasks?select=project_id,title,description,priority,estimated_minutes&id=eq."_s + a,
                                    u"GET task_assignees?select=user_id&task_id=eq."_s + a, u"POST task_series"_s,
                                    u"PATCH tasks?id=eq."_s + a}));
    QJsonObject expected = SupabaseSeriesRepository::seriesRuleFields(rule(RecurrenceFreq::weekly));
    const QJsonObject templateFields = test::jsonObject(R"({"project_id": "0F000000-0000-4000-8000-000000000001",
                                                         "title": "Standup notes", "description": null, "priority": "medium",
                                                         "estimated_minutes": null, "default_assignees": [], "created_by": null,
                                                         "occurrences_made": 1})");
    for (auto it = templateFields.begin(); it != templateFields.end(); ++it) expected.insert(it.key(), it.value());
    EXPECT_EQ(test::bodyOf(requests()[2]).toObject(), expected);
    EXPECT_EQ(test::bodyOf(requests()[3]).toObject(),
              test::jsonObject(R"({"series_id": "55555555-0000-4000-8000-000000000005", "occurrence_date": "2025-03-03"})"));

    // Assignees and the creator go along as upper-case ids.
    rc.transport->clear();
    reply(R"({"project_id": "0F000000-0000-4000-8000-000000000001", "title": "T", "priority": "high", "estimated_minutes": 30})");
    reply(R"([{"user_id": "dddddddd-0000-4000-8000-00000000000d"}])");
    reply(seriesRow());
    test::finish(seriesRepo().createSeries(taskA, rule(RecurrenceFreq::daily), person));
    const QJsonObject second = test::bodyOf(requests()[2]).toObject();
    EXPECT_EQ(second.value(u"default_assignees"_s), (QJsonArray{uuidUpper(person)}));
    EXPECT_EQ(second.value(u"created_by"_s).toString(), uuidUpper(person));
    EXPECT_EQ(second.value(u"priority"_s).toString(), u"high"_s);
    EXPECT_EQ(second.value(u"estimated_minutes"_s).toInteger(), 30);

    // A task without a title cannot start a series, and nothing is written.
    rc.transport->clear();
    reply(R"({"project_id": "0F000000-0000-4000-8000-000000000001", "title": null})");
    EXPECT_EQ(test::failureOf(seriesRepo().createSeries(taskA, rule(RecurrenceFreq::daily), person)).kind(),
              AppError::Kind::decoding);
    EXPECT_EQ(requests().size(), 1);
}

TEST_F(SeriesTest, RuleChangesEndsStopsAndSkipsSendTheirStepsInOrder) {
    const QString s = uuidUpper(series), a = uuidUpper(taskA);
    reply(seriesRow());
    test::finish(seriesRepo().updateSeriesRule(rule(RecurrenceFreq::monthly), series));
    test::finish(seriesRepo().endSeries(series));
    test::finish(seriesRepo().stopRepeating(taskA, series));
    reply("null");
    EXPECT_FALSE(test::finish(seriesRepo().skipOccurrence(taskA)).has_value());
    reply(R"("not an id")");
    EXPECT_FALSE(test::finish(seriesRepo().skipOccurrence(taskA)).has_value());
    reply(R"("AAAAAAAA-0000-4000-8000-00000000000A")");
    EXPECT_EQ(test::finish(seriesRepo().skipOccurrence(taskA)), taskA);
    const QString openOccurrences = u"DELETE tasks?series_id=eq."_s + s + u"&status=neq.done"_s;
    EXPECT_EQ(lines(), (QStringList{u"PATCH task_series?id=eq."_s + s, openOccurrences, u"POST rpc/ensure_next_occurrence"_s,
                                    u"PATCH task_series?id=eq."_s + s, openOccurrences, u"PATCH tasks?id=eq."_s + a,
                                    u"PATCH task_series?id=eq."_s + s, openOccurrences, u"POST rpc/skip_occurrence"_s,
                                    u"POST rpc/skip_occurrence"_s, u"POST rpc/skip_occurrence"_s}));
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject().size(), 8);
    EXPECT_EQ(test::bodyOf(requests()[2]), QJsonValue(test::jsonObject(R"({"p_series_id": "55555555-0000-4000-8000-000000000005"})")));
    EXPECT_EQ(test::bodyOf(requests()[3]), QJsonValue(test::jsonObject(R"({"active": false})")));
    EXPECT_EQ(test::bodyOf(requests()[5]), QJsonValue(test::jsonObject(R"({"series_id": null, "occurrence_date": null})")));

    // A failed detach leaves the series alone.
    rc.transport->clear();
    refuse();
    test::failureOf(seriesRepo().stopRepeating(taskA, series));
    EXPECT_EQ(requests().size(), 1);
}

}  // namespace
}  // namespace velmora
