#include "models/task_series.h"

#include <QTimeZone>

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), QTimeZone::utc()); }
const char* kMinimal = R"({"id":"cccccccc-0000-4000-8000-000000000001","project_id":"cccccccc-0000-4000-8000-000000000002",
    "title":"Standup","freq":"weekly","dtstart":"2025-03-03"})";
}  // namespace

TEST(TaskSeries, Decoding) {
    runDecodeCases<TaskSeries>({
        {"defaults", kMinimal, false,
         [](const TaskSeries& s) {
             EXPECT_EQ(s.recurInterval, 1);
             EXPECT_EQ(s.occurrencesMade, 0);
             EXPECT_TRUE(s.active);
             EXPECT_EQ(s.endType, RecurrenceEndType::never);
             EXPECT_EQ(s.priority, TaskPriority::medium);
             EXPECT_TRUE(s.defaultAssignees.isEmpty());
             EXPECT_FALSE(s.byWeekday.has_value());
             EXPECT_EQ(s.dtstart, day(2025, 3, 3));
             EXPECT_TRUE(RecurrenceRule::fromSeries(s).byWeekday.isEmpty());
         }},
        {"empty weekday list", R"({"id":"cccccccc-0000-4000-8000-000000000001","project_id":"cccccccc-0000-4000-8000-000000000002",
            "title":"Standup","freq":"weekly","dtstart":"2025-03-03","byweekday":[]})", false,
         [](const TaskSeries& s) {
             ASSERT_TRUE(s.byWeekday.has_value());
             EXPECT_TRUE(s.byWeekday->isEmpty());
             EXPECT_FALSE(s == decode<TaskSeries>(kMinimal));
         }},
        {"lenient enums", R"({"id":"cccccccc-0000-4000-8000-000000000001","project_id":"cccccccc-0000-4000-8000-000000000002",
            "title":"Standup","freq":"hourly","end_type":"someday","priority":"urgent","dtstart":"2025-03-03"})", false,
         [](const TaskSeries& s) {
             EXPECT_EQ(s.freq, RecurrenceFreq::weekly);
             EXPECT_EQ(s.endType, RecurrenceEndType::never);
             EXPECT_EQ(s.priority, TaskPriority::medium);
         }},
        {"no freq", R"({"id":"cccccccc-0000-4000-8000-000000000001","project_id":"cccccccc-0000-4000-8000-000000000002",
            "title":"Standup","dtstart":"2025-03-03"})", true},
        {"null dtstart", R"({"id":"cccccccc-0000-4000-8000-000000000001","project_id":"cccccccc-0000-4000-8000-000000000002",
            "title":"Standup","freq":"daily","dtstart":null})", true},
        {"text interval", R"({"id":"cccccccc-0000-4000-8000-000000000001","project_id":"cccccccc-0000-4000-8000-000000000002",
            "title":"Standup","freq":"daily","dtstart":"2025-03-03","recur_interval":"2"})", true},
    });
}

TEST(TaskSeries, Encoding) {
    const TaskSeries s = decode<TaskSeries>(kMinimal);
    EXPECT_EQ(keysOf(encode(s)), sortedKeys({u"id"_s, u"project_id"_s, u"title"_s, u"priority"_s, u"freq"_s, u"recur_interval"_s,
                                             u"dtstart"_s, u"end_type"_s, u"occurrences_made"_s, u"active"_s, u"default_assignees"_s}));
    expectRoundTrip(s);
    TaskSeries full = s;
    full.description = u"d"_s;
    full.byWeekday = QList<qint64>{1, 3};
    full.byMonthday = 22;
    full.endType = RecurrenceEndType::onDate;
    full.endDate = day(2025, 6, 1);
    full.occurrenceLimit = 5;
    full.deadlineOffsetDays = 2;
    full.estimatedMinutes = 15;
    full.defaultAssignees = {uuid("cccccccc-0000-4000-8000-000000000009")};
    full.timezone = u"Europe/Berlin"_s;
    expectRoundTrip(full);
}

TEST(RecurrenceRule, SummaryAndValidation) {
    struct Case {
        const char* name;
        RecurrenceRule rule;
        const char* summary;
        std::optional<const char*> message;
    };
    const QDateTime start = day(2025, 3, 5);
    const auto rule = [&](RecurrenceFreq f, qint64 interval, QList<qint64> days = {}, std::optional<qint64> monthday = {},
                          RecurrenceEndType end = RecurrenceEndType::never, std::optional<QDateTime> endDate = {},
                          std::optional<qint64> limit = {}) {
        return RecurrenceRule{f, interval, std::move(days), monthday, start, end, endDate, limit};
    };
    const std::vector<Case> cases{
        {"weekly every 3", rule(RecurrenceFreq::weekly, 3, {1}), "Every 3 weeks on Mon", {}},
        {"weekly several", rule(RecurrenceFreq::weekly, 1, {5, 1, 3}), "Every week on Mon, Wed, Fri", {}},
        {"repeats and sunday last", rule(RecurrenceFreq::weekly, 1, {0, 1, 1}), "Every week on Mon, Sun", {}},
        {"out of range days hidden", rule(RecurrenceFreq::weekly, 1, {2, 9}), "Every week on Tue", {}},
        {"interval zero", rule(RecurrenceFreq::weekly, 0, {}), "Every week", "Repeat interval must be at least 1."},
        {"weekly without days", rule(RecurrenceFreq::weekly, 1, {}), "Every week", "Pick at least one weekday."},
        {"monthly on the 22nd", rule(RecurrenceFreq::monthly, 2, {}, 22, RecurrenceEndType::afterCount, {}, 6),
         "Every 2 months on the 22nd, 6 times", {}},
        {"monthly 13th", rule(RecurrenceFreq::monthly, 2, {}, 13), "Every 2 months on the 13th", {}},
        {"monthly without day", rule(RecurrenceFreq::monthly, 2), "Every 2 months", {}},
        {"monthly ignores weekdays", rule(RecurrenceFreq::monthly, 1, {1}), "Every month", {}},
        {"daily once", rule(RecurrenceFreq::daily, 1, {}, {}, RecurrenceEndType::afterCount, {}, 1), "Every day, 1 time", {}},
        {"limit zero", rule(RecurrenceFreq::daily, 1, {}, {}, RecurrenceEndType::afterCount, {}, 0), "Every day, 0 times",
         "Set how many times it should repeat."},
        {"after count without limit", rule(RecurrenceFreq::yearly, 4, {}, {}, RecurrenceEndType::afterCount), "Every 4 years",
         "Set how many times it should repeat."},
        {"end equals start", rule(RecurrenceFreq::daily, 1, {}, {}, RecurrenceEndType::onDate, start), "Every day, until Mar 5, 2025", {}},
        {"end before start", rule(RecurrenceFreq::daily, 1, {}, {}, RecurrenceEndType::onDate, day(2025, 3, 4)),
         "Every day, until Mar 4, 2025", "The end date is before the start."},
        {"on date without date", rule(RecurrenceFreq::daily, 1, {}, {}, RecurrenceEndType::onDate), "Every day", "Choose an end date."},
        {"yearly until", rule(RecurrenceFreq::yearly, 1, {}, {}, RecurrenceEndType::onDate, day(2025, 3, 5)), "Every year, until Mar 5, 2025", {}},
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A zone far west of UTC must still show the stored calendar day.
        EXPECT_EQ(c.rule.summary(us, QTimeZone("America/Los_Angeles")), QLatin1StringView(c.summary));
        const auto message = c.rule.validationMessage();
        if (c.message) EXPECT_EQ(message, QLatin1StringView(*c.message));
        else EXPECT_FALSE(message) << message->toStdString();
    }

    // The end date follows the locale's medium style, without pieces of a longer form: no
    // weekday, and no separator left over where one was cut out.
    const RecurrenceRule until = rule(RecurrenceFreq::daily, 1, {}, {}, RecurrenceEndType::onDate, start);
    EXPECT_EQ(until.summary(QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc()), u"Every day, until 5 Mar 2025"_s);
    for (const char* name : {"hu_HU", "lt_LT", "ar_EG", "th_TH", "de_DE", "ja_JP"}) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromLatin1(name));
        const QString date = until.summary(locale, QTimeZone::utc()).section(u", until "_s, 1);
        ASSERT_FALSE(date.isEmpty());
        EXPECT_FALSE(date.front().isPunct() || date.front().isSpace() || date.endsWith(u','));
        const QString weekday = locale.dayName(3, QLocale::LongFormat);  // 5 March 2025 was a Wednesday
        EXPECT_FALSE(date.contains(weekday, Qt::CaseInsensitive)) << weekday.toStdString();
    }
}

TEST(RecurrenceRule, OrdinalsAndDefault) {
    const std::vector<std::pair<qint64, const char*>> ordinals{{1, "1st"},   {2, "2nd"},   {3, "3rd"},     {4, "4th"},
                                                               {11, "11th"}, {12, "12th"}, {13, "13th"},   {21, "21st"},
                                                               {22, "22nd"}, {23, "23rd"}, {31, "31st"},   {101, "101st"},
                                                               {111, "111th"}, {0, "0th"}, {-1, "-1th"}};
    for (const auto& [n, text] : ordinals) EXPECT_EQ(ordinal(n), QLatin1StringView(text)) << n;

    // 2025-03-09 is a Sunday; late evening in New York is already Monday in UTC.
    const QTimeZone newYork("America/New_York");
    const RecurrenceRule rule = RecurrenceRule::makeDefault(QDateTime(QDate(2025, 3, 9), QTime(22, 0), newYork), newYork);
    EXPECT_EQ(rule.freq, RecurrenceFreq::weekly);
    EXPECT_EQ(rule.interval, 1);
    EXPECT_EQ(rule.byWeekday, QList<qint64>{0});
    EXPECT_EQ(rule.dtstart, day(2025, 3, 9));
    EXPECT_EQ(rule.endType, RecurrenceEndType::never);
    EXPECT_FALSE(rule.endDate || rule.occurrenceLimit || rule.byMonthday);
}
