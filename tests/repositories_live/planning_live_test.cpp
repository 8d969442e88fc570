// The coach's records against the local backend: planning sessions and preferences, time given
// back, pace and left-off notes, plans held, referrals, and the plan of notified tasks.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "repositories/pace_repository.h"
#include "repositories/planning_repository.h"
#include "repositories/time_back_repository.h"
#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct PlanningLive : test::LiveRepositories {
    QUuid workspaceId() const { return QUuid(workspace); }
    QUuid makeTask(const QString& title, const QJsonObject& extra = {}) {
        QJsonObject row{{u"project_id"_s, uuidUpper(project)}, {u"title"_s, title}, {u"created_by"_s, owner.user.id}};
        for (auto it = extra.begin(); it != extra.end(); ++it) row.insert(it.key(), it.value());
        return QUuid(test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s, row).toArray().first()[u"id"_s].toString());
    }
    void block(const QUuid& task, const QDateTime& start, qint64 minutes) {
        test::rest(owner.user.accessToken, "POST", u"/rest/v1/calendar_blocks"_s,
                   QJsonObject{{u"task_id"_s, uuidUpper(task)}, {u"user_id"_s, owner.user.id}, {u"created_by"_s, owner.user.id},
                               {u"start_time"_s, formatBackendDate(start)}, {u"end_time"_s, formatBackendDate(start.addSecs(minutes * 60))}});
    }
};

TEST_F(PlanningLive, SessionsAndPreferences) {
    SupabasePlanningRepository planning(*owner.client, FunctionsInvoker(*owner.client));
    test::finish(planning.saveSession(owner.id(), u"week"_s, u"2025-03-03"_s, CoachPlan::SessionStatus::shown, std::nullopt, u"mac"_s,
                                      std::nullopt, {}));
    test::finish(planning.saveSession(owner.id(), u"week"_s, u"2025-03-03"_s, CoachPlan::SessionStatus::planned, u"voice"_s, u"mac"_s,
                                      std::nullopt, {{u"protect"_s, JSONValue::array({JSONValue::string(u"deep_mornings"_s)})}}));
    for (const QString& day : {u"2025-03-01"_s, u"2025-03-02"_s, u"2025-03-04"_s})
        test::finish(planning.saveSession(owner.id(), u"day"_s, day, CoachPlan::SessionStatus::snoozed, std::nullopt, u"ios"_s,
                                          QDateTime(QDate(2025, 3, 4), QTime(11, 0), Qt::UTC), {}));
    const std::optional<PlanningSession> week = test::finish(planning.session(owner.id(), u"week"_s, u"2025-03-03"_s));
    ASSERT_TRUE(week);
    EXPECT_EQ(week->status, CoachPlan::SessionStatus::planned) << "saving again replaces the session";
    EXPECT_EQ(week->protectChoices(), QStringList{u"deep_mornings"_s});
    EXPECT_FALSE(test::finish(planning.session(owner.id(), u"week"_s, u"2025-03-04"_s))) << "a week is kept under its Monday";
    const QList<PlanningSession> days = test::finish(planning.recentDaySessions(owner.id(), 2));
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].periodStart, u"2025-03-04"_s);
    EXPECT_EQ(days[0].deviceLabel(), u"your iPhone"_s);
    EXPECT_EQ(days[0].snoozedUntil, QDateTime(QDate(2025, 3, 4), QTime(11, 0), Qt::UTC));

    EXPECT_EQ(test::finish(planning.prefs(owner.id())), PlanningPrefs::defaults(owner.id()));
    PlanningPrefs prefs = PlanningPrefs::defaults(owner.id());
    prefs.morningTime = u"08:15:00"_s;
    prefs.weekDay = 0;
    test::finish(planning.savePrefs(prefs));
    EXPECT_EQ(test::finish(planning.prefs(owner.id())), prefs);
    prefs.morningTime.reset();
    test::finish(planning.savePrefs(prefs));
    EXPECT_EQ(test::finish(planning.prefs(owner.id())), prefs) << "saving without a time clears the stored one";

    // Another user's planning stays theirs.
    const test::Person other = test::Person::signUp();
    SupabasePlanningRepository theirs(*other.client, FunctionsInvoker(*other.client));
    EXPECT_FALSE(test::finish(theirs.session(owner.id(), u"week"_s, u"2025-03-03"_s)));
    EXPECT_EQ(test::failureOf(theirs.planAnswers(std::nullopt, u"day"_s, u"must"_s, {}, u"the report"_s, {})).userMessage(),
              u"AI is not configured on the local backend."_s);
}

TEST_F(PlanningLive, TimeBackIsOneRowPerEventInAHalfOpenSpan) {
    SupabaseTimeBackRepository timeBack(*owner.client);
    const QDateTime start(QDate(2025, 3, 3), QTime(0, 0), Qt::UTC);
    test::finish(timeBack.saveTimeBack(TimeBack{u"event-1"_s, start.addSecs(9 * 3600), start.addSecs(10 * 3600)}));
    test::finish(timeBack.saveTimeBack(TimeBack{u"event-1"_s, start.addSecs(9 * 3600 + 600), start.addSecs(10 * 3600)}));
    test::finish(timeBack.saveTimeBack(TimeBack{u"event-2"_s, start.addDays(1), start.addDays(1)}));
    const QList<TimeBack> rows = test::finish(timeBack.fetchTimeBack(start, start.addDays(1)));
    ASSERT_EQ(rows.size(), 1) << "saving an event twice leaves one row; a return booked to end at the span's end is out";
    EXPECT_EQ(rows[0].endedAt, start.addSecs(9 * 3600 + 600));
    EXPECT_TRUE(test::finish(timeBack.fetchTimeBack(start, start)).isEmpty());
    EXPECT_EQ(test::finish(timeBack.fetchTimeBack(start.addDays(1), start.addDays(2))).size(), 1);
    const test::Person other = test::Person::signUp();
    EXPECT_TRUE(test::finish(SupabaseTimeBackRepository(*other.client).fetchTimeBack(start, start.addDays(2))).isEmpty());
}

TEST_F(PlanningLive, TaskPlansStartFromTheEarliestBlockNotEndedBeforeToday) {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime today = QDateTime::currentDateTimeUtc().toTimeZone(zone).date().startOfDay(zone);
    const QUuid planned = makeTask(u"Planned"_s, {{u"deadline"_s, u"2030-01-01T00:00:00Z"_s}});
    const QUuid over = makeTask(u"Over"_s);
    const QUuid bare = makeTask(u"Bare"_s);
    block(planned, today.addDays(-1).addSecs(9 * 3600), 60);   // ended yesterday
    block(planned, today.addSecs(-3600), 120);                  // over midnight: counts, with its start
    block(planned, today.addDays(1).addSecs(14 * 3600), 60);
    block(over, today.addDays(-1).addSecs(9 * 3600), 60);
    const auto plans = test::finish(owner.repos.notifications->taskPlans(owner.id(), {planned, over, bare, planned}));
    ASSERT_EQ(plans.size(), 3);
    EXPECT_EQ(plans[planned].next, today.addSecs(-3600));
    EXPECT_EQ(plans[planned].deadline, QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(plans[planned].workspaceId, workspaceId());
    EXPECT_EQ(plans[over].next, std::nullopt);
    EXPECT_EQ(plans[bare].status, u"todo"_s);
    EXPECT_TRUE(test::finish(test::Person::signUp().repos.notifications->taskPlans(owner.id(), {planned})).isEmpty());
}

TEST_F(PlanningLive, PaceLeftOffAndPlansHeld) {
    SupabasePaceRepository pace(*owner.client);
    const QUuid measured = makeTask(u"Measured"_s, {{u"estimated_minutes"_s, 30}, {u"status"_s, u"done"_s}});
    test::finish(pace.setActualMinutes(measured, 5000));
    test::finish(pace.setLeftOff(measured, u"  halfway through the intro \n"_s));
    const QJsonObject row = test::rest(owner.user.accessToken, "GET",
                                       u"/rest/v1/tasks?select=actual_minutes,left_off,left_off_by,left_off_at&id=eq."_s + uuidUpper(measured))
                                .toArray()
                                .first()
                                .toObject();
    EXPECT_EQ(row[u"actual_minutes"_s], 1440);
    EXPECT_EQ(row[u"left_off"_s], u"halfway through the intro"_s);
    EXPECT_EQ(row[u"left_off_by"_s], owner.user.id);
    EXPECT_TRUE(row[u"left_off_at"_s].isString());
    const QList<PaceRow> paceRows = test::finish(pace.fetchMyPace());
    ASSERT_EQ(paceRows.size(), 1);
    EXPECT_EQ(paceRows[0], (PaceRow{project, 1, 30, 1440}));
    test::finish(pace.setLeftOff(measured, std::nullopt));
    const QJsonObject cleared = test::rest(owner.user.accessToken, "GET",
                                           u"/rest/v1/tasks?select=left_off_by,left_off_at&id=eq."_s + uuidUpper(measured))
                                    .toArray()
                                    .first()
                                    .toObject();
    EXPECT_EQ(cleared[u"left_off_by"_s], QJsonValue::Null);
    EXPECT_EQ(cleared[u"left_off_at"_s], QJsonValue::Null);

    PlanHeldRepositoring& plans = *owner.repos.planHeld;
    EXPECT_FALSE(test::finish(plans.fetchMyRecord())) << "nothing booked lately, no record";
    const QDateTime yesterday = QDateTime::currentDateTimeUtc().date().addDays(-1).startOfDay(QTimeZone::utc()).addSecs(10 * 3600);
    block(measured, yesterday, 45);
    std::optional<PlanHeld::Record> record = test::finish(plans.fetchMyRecord());
    ASSERT_TRUE(record);
    ASSERT_TRUE(record->result);
    EXPECT_EQ(record->result->outcome, PlanHeld::Outcome::held);
    EXPECT_EQ(record->streak, 1);
    test::finish(plans.markResultSeen(record->result->day, u"held"_s));
    EXPECT_FALSE(test::finish(plans.fetchMyRecord())->result) << "a result marked seen is not shown again";
    test::failureOf(plans.markResultSeen(record->result->day, u"won"_s));

    const QList<PlansHeldRow> team = test::finish(plans.fetchWorkspacePlansHeld(workspaceId()));
    ASSERT_EQ(team.size(), 1);
    EXPECT_EQ(team[0].userId, owner.id());
    EXPECT_EQ(team[0].planned, 1);
    EXPECT_EQ(team[0].held, 1);
    test::failureOf(test::Person::signUp().repos.planHeld->fetchWorkspacePlansHeld(workspaceId()));
}

TEST_F(PlanningLive, ReferralsAreTheReferrersAlone) {
    ReferralRepositoring& referral = *owner.repos.referral;
    const QString code = test::finish(referral.referralCode());
    EXPECT_EQ(code.size(), 8);
    EXPECT_EQ(test::finish(referral.referralCode()), code) << "made once";
    EXPECT_EQ(test::finish(referral.summary()), (ReferralSummary{code, 0, 0, 0, 0}));

    for (const auto& [status, cents] : std::vector<std::pair<QString, int>>{{u"signed_up"_s, 0}, {u"converted"_s, 500}})
        test::rest(test::serviceKey(), "POST", u"/rest/v1/referrals"_s,
                   QJsonObject{{u"referrer_id"_s, owner.user.id}, {u"referred_email"_s, status + u"@example.test"_s},
                               {u"status"_s, status}, {u"reward_cents"_s, cents}});
    EXPECT_EQ(test::finish(referral.summary()), (ReferralSummary{code, 2, 1, 500, 0}));
    const QList<Referral> list = test::finish(referral.referrals());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].status, ReferralStatus::converted) << "latest sign-up first";

    const test::Person other = test::Person::signUp();
    EXPECT_TRUE(test::finish(other.repos.referral->referrals()).isEmpty());
    EXPECT_NE(test::finish(other.repos.referral->referralCode()), code);
    const test::BackendReply written = test::backendCall("POST", u"/rest/v1/referrals"_s, other.user.accessToken,
                                             QJsonDocument(QJsonObject{{u"referrer_id"_s, other.user.id}}).toJson());
    EXPECT_EQ(written.status, 403) << "only the backend records referrals";
}

}  // namespace
}  // namespace velmora
