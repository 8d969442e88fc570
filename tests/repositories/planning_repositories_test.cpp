// The coach's planning data, pace and plans held: records, request bodies, the clock texts of
// the planning function and what its replies give.
#include <QLocale>

#include <gtest/gtest.h>

#include "models/day_key.h"
#include "models/model_test_support.h"
#include "repositories/pace_repository.h"
#include "repositories/planning_repository.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid userId = QUuid::fromString(u"{dddddddd-0000-4000-8000-00000000000d}"_s);
const QUuid workspaceA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid taskA = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);

TEST(PlanningRecords, SessionsPrefsAndAnswers) {
    const char* row = R"({"user_id":"DDDDDDDD-0000-4000-8000-00000000000D","kind":"day","period_start":"2025-03-03","status":"planned",
                          "answers":{"protect":["deep_mornings",3,"friday_afternoon"]}})";
    const PlanningSession session = test::decode<PlanningSession>(row);
    EXPECT_EQ(session.protectChoices(), (QStringList{u"deep_mornings"_s, u"friday_afternoon"_s}));
    EXPECT_EQ(session.deviceLabel(), u"another device"_s);
    test::expectRoundTrip(session);

    for (const char* bad : {R"({"user_id":"DDDDDDDD-0000-4000-8000-00000000000D","kind":"day","period_start":"x","status":"Planned"})",
                            R"({"user_id":"DDDDDDDD-0000-4000-8000-00000000000D","kind":"day","period_start":"x","status":"done"})",
                            R"({"user_id":"DDDDDDDD-0000-4000-8000-00000000000D","kind":"day","period_start":"x"})"})
        EXPECT_THROW(test::decode<PlanningSession>(bad), JsonDecodeError) << bad;

    PlanningSession other = session;
    for (const auto& [answers, protect] : std::vector<std::pair<std::optional<JSONValue>, QStringList>>{
             {std::nullopt, {}},
             {JSONValue::null(), {}},
             {JSONValue::object({{u"protect"_s, JSONValue::string(u"deep_mornings"_s)}}), {}},
             {JSONValue::array({}), {}}}) {
        other.answers = answers;
        EXPECT_EQ(other.protectChoices(), protect);
    }
    const std::vector<std::pair<std::optional<QString>, QString>> devices{
        {u"ios"_s, u"your iPhone"_s}, {u"mac"_s, u"your Mac"_s}, {u"web"_s, u"the web"_s}, {u"IOS"_s, u"another device"_s},
        {std::nullopt, u"another device"_s}};
    for (const auto& [device, label] : devices) {
        other.device = device;
        EXPECT_EQ(other.deviceLabel(), label);
    }

    EXPECT_EQ(test::decode<PlanningPrefs>(R"({"user_id":"DDDDDDDD-0000-4000-8000-00000000000D","week_day":null})"),
              PlanningPrefs::defaults(userId));
    EXPECT_FALSE(test::decode<PlanningPrefs>(R"({"user_id":"DDDDDDDD-0000-4000-8000-00000000000D","morning_enabled":false})").morningEnabled);
    EXPECT_FALSE(test::encode(PlanningPrefs::defaults(userId)).contains(u"morning_time"_s));
    EXPECT_EQ(test::encode(PlanningPrefs::defaults(userId)).size(), 5);

    EXPECT_TRUE(test::decode<PlanAnswers>("{}").isEmpty());
    EXPECT_TRUE(test::decode<PlanAnswers>(R"({"must_task_ids":null,"errand":null,"light_day":null})").isEmpty());
    EXPECT_FALSE(test::decode<PlanAnswers>(R"({"must_task_ids":[]})").isEmpty());
    EXPECT_THROW(test::decode<PlanAnswers>(R"({"errand":{"start":"10:00"}})"), JsonDecodeError);
    EXPECT_EQ(test::decode<PlanAnswers>(R"({"gives":{"accept":true}})").gives->accept, true);

    JsonOut out;
    PlanAnswersContext{}.toJson(out);
    EXPECT_EQ(out.take(), (QJsonObject{{u"tasks"_s, QJsonArray()}}));
    JsonOut item;
    PlanAnswersContext::Item{.id = u"t1"_s, .title = u"Write"_s}.toJson(item);
    EXPECT_EQ(item.take(), (QJsonObject{{u"id"_s, u"t1"_s}, {u"title"_s, u"Write"_s}}));
}

TEST(PlanningRecords, NowTextIsTwoDigitHoursInThePlanningCalendar) {
    const QTimeZone zone = planningCalendar();
    for (const auto& [time, text] : std::vector<std::pair<QTime, QString>>{
             {QTime(0, 7), u"00:07"_s}, {QTime(9, 5), u"09:05"_s}, {QTime(14, 30), u"14:30"_s}, {QTime(23, 59), u"23:59"_s}}) {
        EXPECT_EQ(SupabasePlanningRepository::nowText(QDateTime(QDate(2025, 3, 3), time, zone)), text);
    }
}

struct PlanningTest : test::RepositoryHarness {
    SupabasePlanningRepository planning{rc.client, FunctionsInvoker(rc.client)};
    SupabasePaceRepository pace{rc.client};
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
};

TEST_F(PlanningTest, SessionsAndPrefsReadAndWrite) {
    reply("[]");
    EXPECT_FALSE(test::finish(planning.session(userId, u"week"_s, u"2025-03-04"_s)));
    test::finish(planning.recentDaySessions(userId, 6));
    reply("[]");
    EXPECT_EQ(test::finish(planning.prefs(userId)), PlanningPrefs::defaults(userId));
    const QString columns = SupabasePlanningRepository::sessionColumns().simplified().remove(u' ');
    const QString user = uuidUpper(userId);
    EXPECT_EQ(lines(), (QStringList{
                           u"GET planning_sessions?select="_s + columns + u"&user_id=eq."_s + user +
                               u"&kind=eq.week&period_start=eq.2025-03-04&limit=1"_s,
                           u"GET planning_sessions?select="_s + columns + u"&user_id=eq."_s + user +
                               u"&kind=eq.day&order=period_start.desc.nullslast&limit=6"_s,
                           u"GET planning_prefs?select=user_id,morning_enabled,morning_time,week_day,ask_energy,use_pace&user_id=eq."_s +
                               user + u"&limit=1"_s,
                       }));

    rc.transport->clear();
    reply("not a row");  // the reply is never read
    test::finish(planning.saveSession(userId, u"day"_s, u"2025-03-01"_s, CoachPlan::SessionStatus::snoozed, std::nullopt, u"mac"_s,
                                      QDateTime(QDate(2025, 3, 1), QTime(11, 0, 0, 400), Qt::UTC), {}));
    test::finish(planning.saveSession(userId, u"day"_s, u"2025-03-01"_s, CoachPlan::SessionStatus::planned, u"voice"_s, u"mac"_s,
                                      std::nullopt, {{u"energy"_s, JSONValue::string(u"sharp"_s)}}));
    EXPECT_EQ(body(0), (QJsonObject{{u"user_id"_s, user}, {u"kind"_s, u"day"_s}, {u"period_start"_s, u"2025-03-01"_s},
                                    {u"status"_s, u"snoozed"_s}, {u"device"_s, u"mac"_s},
                                    {u"snoozed_until"_s, u"2025-03-01T11:00:00Z"_s}, {u"answers"_s, QJsonObject{}}}));
    EXPECT_EQ(body(1)[u"mode"_s], u"voice"_s);
    EXPECT_EQ(body(1)[u"answers"_s], (QJsonObject{{u"energy"_s, u"sharp"_s}}));
    EXPECT_FALSE(body(1).contains(u"snoozed_until"_s));
    EXPECT_EQ(lines()[0], u"POST planning_sessions?on_conflict=user_id,kind,period_start"_s);
    EXPECT_EQ(requests()[0].header("Prefer"), "return=representation,resolution=merge-duplicates");

    // Preferences without a morning time: the upsert leaves the key out, and a second write clears it.
    rc.transport->clear();
    test::finish(planning.savePrefs(PlanningPrefs::defaults(userId)));
    PlanningPrefs timed = PlanningPrefs::defaults(userId);
    timed.morningTime = u"08:30:00"_s;
    test::finish(planning.savePrefs(timed));
    EXPECT_EQ(lines(), (QStringList{u"POST planning_prefs?on_conflict=user_id"_s, u"PATCH planning_prefs?user_id=eq."_s + user,
                                    u"POST planning_prefs?on_conflict=user_id"_s}));
    EXPECT_EQ(body(0), test::encode(PlanningPrefs::defaults(userId)));
    EXPECT_EQ(body(1), (QJsonObject{{u"morning_time"_s, QJsonValue::Null}}));
    EXPECT_EQ(body(2)[u"morning_time"_s], u"08:30:00"_s);
}

TEST_F(PlanningTest, PlanAnswersSendTheMomentAndGiveOnlyRealAnswers) {
    PlanAnswersContext context;
    context.tasks = {PlanAnswersContext::Item{.id = u"t1"_s, .title = u"Write"_s, .due = u"Due today"_s}};
    context.heavyDay = u"Today"_s;
    reply(R"({"answers":{"must_task_ids":[]}})");
    EXPECT_TRUE(test::finish(planning.planAnswers(std::nullopt, u"day"_s, u"must"_s, {u"energy"_s}, u"the report"_s, context)));
    const QDateTime now = clock.now();
    const QJsonObject sent = body(0);
    EXPECT_EQ(lines(), QStringList{u"POST functions:smart-schedule"_s});
    const QJsonObject item{{u"id"_s, u"t1"_s}, {u"title"_s, u"Write"_s}, {u"due"_s, u"Due today"_s}};
    const QJsonObject expectedContext{{u"tasks"_s, QJsonArray{item}}, {u"heavy_day"_s, u"Today"_s}};
    const QJsonObject expected{{u"action"_s, u"plan-answers"_s},
                               {u"language"_s, QLocale::system().name()},
                               {u"today"_s, dayKeyString(now, planningCalendar())},
                               {u"now"_s, SupabasePlanningRepository::nowText(now)},
                               {u"kind"_s, u"day"_s},
                               {u"current"_s, u"must"_s},
                               {u"pending"_s, QJsonArray{u"energy"_s}},
                               {u"transcript"_s, u"the report"_s},
                               {u"context"_s, expectedContext}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(sent[u"now"_s].toString().size(), 5);

    struct Case {
        const char* name;
        const char* reply;
        bool answered;
    };
    for (const Case& c : {Case{"null", "null", false}, Case{"an empty object", "{}", false},
                          Case{"an error with answers", R"({"answers":{"energy":"sharp"},"error":"no model"})", false},
                          Case{"a null error", R"({"answers":{"energy":"sharp"},"error":null})", true},
                          Case{"empty answers", R"({"answers":{}})", false}}) {
        SCOPED_TRACE(c.name);
        reply(c.reply);
        EXPECT_EQ(test::finish(planning.planAnswers(workspaceA, u"week"_s, u"outcomes"_s, {}, u"x"_s, {})).has_value(), c.answered);
    }
    EXPECT_EQ(body(1)[u"workspace_id"_s], uuidUpper(workspaceA));
    reply(R"({"answers":{"errand":{"start":"10:00"}}})");
    EXPECT_EQ(test::failureOf(planning.planAnswers(std::nullopt, u"day"_s, u"extra"_s, {}, u"x"_s, {})).kind(), AppError::Kind::decoding);
    rc.transport->enqueue(503, R"({"error":"AI is not configured on the local backend."})");
    EXPECT_EQ(test::failureOf(planning.planAnswers(std::nullopt, u"day"_s, u"extra"_s, {}, u"x"_s, {})).userMessage(),
              u"AI is not configured on the local backend."_s);
}

TEST_F(PlanningTest, PaceClampsMinutesAndCutsNotes) {
    for (const auto& [minutes, sent] : std::vector<std::pair<qint64, qint64>>{{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {1440, 1440}, {1441, 1440}, {99999, 1440}}) {
        rc.transport->clear();
        test::finish(pace.setActualMinutes(taskA, minutes));
        EXPECT_EQ(body(0), (QJsonObject{{u"actual_minutes"_s, sent}})) << minutes;
        EXPECT_EQ(lines(), QStringList{u"PATCH tasks?id=eq."_s + uuidUpper(taskA)});
        EXPECT_EQ(requests()[0].header("Prefer"), "return=representation");
    }
    const QString accented = u"e\u0301"_s;
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> notes{
        {std::nullopt, std::nullopt},
        {u""_s, std::nullopt},
        {u" \t\n "_s, std::nullopt},
        {u"  stuck on the intro\n"_s, u"stuck on the intro"_s},
        {QString(500, u'a'), QString(500, u'a')},
        {u"  "_s + QString(600, u'b'), QString(500, u'b')},
        {accented.repeated(501), accented.repeated(500)},  // a letter with its mark counts once
    };
    for (const auto& [note, value] : notes) EXPECT_EQ(SupabasePaceRepository::leftOffValue(note), value);
    rc.transport->clear();
    test::finish(pace.setLeftOff(taskA, u"   "_s));
    EXPECT_EQ(body(0), (QJsonObject{{u"left_off"_s, QJsonValue::Null}}));

    reply(R"([{"project_id":"AAAAAAAA-0000-4000-8000-00000000000A","measured":5,"planned_minutes":300,"actual_minutes":420}])");
    EXPECT_EQ(test::finish(pace.fetchMyPace()).first().actualMinutes, 420);
    reply(R"([{"project_id":"AAAAAAAA-0000-4000-8000-00000000000A","measured":5,"planned_minutes":300}])");
    EXPECT_EQ(test::failureOf(pace.fetchMyPace()).kind(), AppError::Kind::decoding);
}

TEST_F(PlanningTest, PlansHeld) {
    PlanHeldRepositoring& plans = *bundle.planHeld;
    reply("null");
    EXPECT_FALSE(test::finish(plans.fetchMyRecord()));
    reply(R"({"today":{"day":"2025-03-01","frozen":false,"planned_minutes":60,"task_count":2,"done_count":1},
              "days":[{"day":"2025-02-28","outcome":"held"},{"outcome":"held"}],"streak":"x",
              "result":{"day":"2025-02-28","outcome":"pending","final":true,"streak":1,"planned_minutes":1,"task_count":1,"done_count":1}})");
    const std::optional<PlanHeld::Record> record = test::finish(plans.fetchMyRecord());
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->days.isEmpty()) << "one unreadable day empties the strip";
    EXPECT_EQ(record->streak, 0);
    EXPECT_EQ(record->freezesLeft, 2);
    EXPECT_FALSE(record->result) << "an outcome the app does not know makes no result";
    reply(R"({"days":[]})");
    EXPECT_EQ(test::failureOf(plans.fetchMyRecord()).kind(), AppError::Kind::decoding);

    test::finish(plans.markResultSeen(u"2025-02-28"_s, u"held"_s));
    reply(R"([{"user_id":"DDDDDDDD-0000-4000-8000-00000000000D","held":3,"planned":4}])");
    const QList<PlansHeldRow> rows = test::finish(plans.fetchWorkspacePlansHeld(workspaceA));
    EXPECT_FALSE(rows.first().fullName);
    reply(R"([{"user_id":"DDDDDDDD-0000-4000-8000-00000000000D","planned":4}])");
    EXPECT_EQ(test::failureOf(plans.fetchWorkspacePlansHeld(workspaceA)).kind(), AppError::Kind::decoding);
    EXPECT_EQ(body(3), (QJsonObject{{u"p_day"_s, u"2025-02-28"_s}, {u"p_outcome"_s, u"held"_s}}));
    EXPECT_EQ(body(4), (QJsonObject{{u"p_workspace_id"_s, uuidUpper(workspaceA)}}));
}

}  // namespace
}  // namespace velmora
