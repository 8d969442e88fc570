// Records and helpers the repositories need ahead of their subsystems: call time given back,
// recordings beside events, AI usage counters, the plan-held record, the planning session status
// and the coach's day keys and clock texts.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "models/ai_member_credits.h"
#include "models/coach_plan.h"
#include "models/day_key.h"
#include "models/event_recording_row.h"
#include "models/model_test_support.h"
#include "models/plan_held.h"
#include "models/time_back.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(PlanningSupport, DayKeysAndClockTexts) {
    const QDateTime halfPastMidnightInRome(QDate(2025, 3, 8), QTime(0, 30), QTimeZone("Europe/Rome"));
    EXPECT_EQ(dayKeyString(halfPastMidnightInRome, QTimeZone("Europe/Rome")), u"2025-03-08"_s);
    EXPECT_EQ(dayKeyString(halfPastMidnightInRome, QTimeZone::utc()), u"2025-03-07"_s);
    EXPECT_EQ(dayKeyString(QDateTime(QDate(999, 1, 5), QTime(12, 0), Qt::UTC), QTimeZone::utc()), u"0999-01-05"_s);

    for (const auto& [count, text] : std::vector<std::pair<qint64, QString>>{
             {0, u"0:00"_s}, {60, u"1:00"_s}, {75, u"1:15"_s}, {545, u"9:05"_s}, {605, u"10:05"_s}, {870, u"14:30"_s}, {1439, u"23:59"_s}})
        EXPECT_EQ(formatMinutesSeconds(count), text) << count;

    EXPECT_EQ(minutesOfDay(halfPastMidnightInRome, QTimeZone("Europe/Rome")), 30);
    EXPECT_EQ(minutesOfDay(halfPastMidnightInRome, QTimeZone::utc()), 23 * 60 + 30);
    EXPECT_EQ(planningCalendar(), QTimeZone::systemTimeZone());
    EXPECT_EQ(&planningCalendar(), &planningCalendar());

    EXPECT_EQ(decodeJson<CoachPlan::SessionStatus>(QJsonValue(u"dismissed"_s)), CoachPlan::SessionStatus::dismissed);
    EXPECT_THROW(decodeJson<CoachPlan::SessionStatus>(QJsonValue(u"Planned"_s)), JsonDecodeError);
    EXPECT_THROW(decodeJson<CoachPlan::SessionStatus>(QJsonValue(u"done"_s)), JsonDecodeError);
}

TEST(PlanningSupport, CalendarRecords) {
    const TimeBack back = test::decode<TimeBack>(
        R"({"event_ref":"abc","ended_at":"2025-03-03T09:40:00Z","booked_until":"2025-03-03T10:00:00.500Z"})");
    test::expectRoundTrip(back);
    EXPECT_EQ(test::keysOf(test::encode(back)), (QStringList{u"booked_until"_s, u"ended_at"_s, u"event_ref"_s}));
    EXPECT_THROW(test::decode<TimeBack>(R"({"event_ref":"abc","ended_at":"2025-03-03T09:40:00Z"})"), JsonDecodeError);

    test::runDecodeCases<EventRecordingRow>({
        {"the three required keys", R"({"id":"11111111-0000-4000-8000-000000000001","title":"Sync","status":"live"})", false,
         [](const EventRecordingRow& row) {
             EXPECT_EQ(row.status, MeetingStatus::scheduled) << "an unknown status reads leniently";
             EXPECT_EQ(test::keysOf(test::encode(row)), (QStringList{u"id"_s, u"status"_s, u"title"_s}));
         }},
        {"without a title", R"({"id":"11111111-0000-4000-8000-000000000001","status":"ready"})", true},
        {"everything", R"({"id":"11111111-0000-4000-8000-000000000001","title":"Sync","status":"ready","meeting_url":"https://m/x",
                           "source_event_id":"g1","started_at":"2025-03-03T09:00:00Z","duration_minutes":30})",
         false, [](const EventRecordingRow& row) { test::expectRoundTrip(row); }},
    });

    test::runDecodeCases<AiMemberCredits>({
        {"counters default to 0", R"({"period_start":"2025-03-01T00:00:00Z","period_end":"2025-04-01T00:00:00Z","runs":null})", false,
         [](const AiMemberCredits& c) { EXPECT_EQ(c.memberCredits + c.teamCredits + c.runs, 0); }},
        {"a period is required", R"({"period_start":"2025-03-01T00:00:00Z","member_credits":4})", true},
    });
}

TEST(PlanningSupport, PlanHeldRecordFallsBackKeyByKey) {
    const char* today = R"("today":{"day":"2025-03-03","frozen":true,"planned_minutes":90,"task_count":3,"done_count":1})";
    const std::string onlyToday = std::string("{") + today + "}";
    test::runDecodeCases<PlanHeld::Record>({
        {"only today", onlyToday.c_str(), false,
         [](const PlanHeld::Record& r) {
             EXPECT_TRUE(r.days.isEmpty());
             EXPECT_EQ(r.freezesLeft, 2);
             EXPECT_EQ(r.heldCount, 0);
             EXPECT_FALSE(r.result);
         }},
        {"without today", R"({"days":[],"streak":4})", true},
        {"today missing a count", R"({"today":{"day":"2025-03-03","frozen":true,"planned_minutes":90,"task_count":3}})", true},
    });
    const std::string full = std::string("{") + today + R"(,"days":[{"day":"2025-03-02","outcome":"held","planned_minutes":60}],
        "streak":"seven","held_count":5,"freezes_left":null,
        "result":{"day":"2025-03-02","outcome":"saved","final":true,"streak":3,"planned_minutes":60,"task_count":2,"done_count":2}})";
    const PlanHeld::Record record = test::decode<PlanHeld::Record>(full.c_str());
    EXPECT_EQ(record.days.size(), 1);
    EXPECT_EQ(record.streak, 0) << "an unreadable streak falls back alone";
    EXPECT_EQ(record.heldCount, 5);
    EXPECT_EQ(record.freezesLeft, 2);
    ASSERT_TRUE(record.result);
    EXPECT_EQ(record.result->outcome, PlanHeld::Outcome::saved);
    EXPECT_TRUE(record.result->final_);
}

}  // namespace
}  // namespace velmora
