#include "models/app_notification.h"
#include "models/notification_destination.h"
#include "models/notification_prefs.h"

#include <QTimeZone>

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kUser = uuid("12121212-0000-4000-8000-000000000001");
const QUuid kTask = uuid("12121212-0000-4000-8000-000000000002");
const QUuid kProject = uuid("12121212-0000-4000-8000-000000000003");

const char* kRequiredPrefs = R"({"user_id":"12121212-0000-4000-8000-000000000001","task_assigned":true,"task_status":true,
    "workspace_invites":true,"deadline_reminder":true,"deadline_offsets":[1440],"task_overdue":true,"digest_frequency":"off",
    "digest_hour":8,"product_updates":false,"onboarding_emails":true,"weekly_recap":true)";
// The required row with `extra` members (`,"key":value…`) added; a key the row already has
// takes the new value (a row naming a key twice is not valid JSON).
QByteArray prefsRow(const char* extra) {
    QJsonObject row = jsonObject((QByteArray(kRequiredPrefs) + "}").constData());
    if (*extra) {
        const QJsonObject added = jsonObject(("{" + QByteArray(extra).mid(1) + "}").constData());
        for (auto it = added.begin(); it != added.end(); ++it) row.insert(it.key(), it.value());
    }
    return QJsonDocument(row).toJson(QJsonDocument::Compact);
}
}  // namespace

TEST(NotificationPrefs, DecodingAndDefaults) {
    const NotificationPrefs required = decodeJsonBytes<NotificationPrefs>(prefsRow(""));
    EXPECT_TRUE(required == NotificationPrefs::defaults(kUser));
    EXPECT_TRUE(required.taskComments);
    EXPECT_FALSE(required.teamWeeklyReport);
    EXPECT_EQ(required.chatStyle, u"tap"_s);
    EXPECT_EQ((QList<qint64>{required.chatDirect, required.chatMentions, required.chatChannels, required.chatUrgent, required.chatCalls}),
              (QList<qint64>{3, 3, 0, 3, 3}));
    EXPECT_EQ(required.chatFocus, u"urgent"_s);
    EXPECT_TRUE(required.chatCallQuiet && required.chatOneDevice);
    EXPECT_FALSE(required.chatQuietHours);
    EXPECT_EQ(required.workStart, u"09:00"_s);
    EXPECT_EQ(required.workEnd, u"18:00"_s);
    EXPECT_EQ(required.workDays, (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(encode(required).size(), 27);
    expectRoundTrip(required);

    struct Case {
        const char* name;
        QByteArray json;
        bool fails;
        std::function<void(const NotificationPrefs&)> check;
    };
    const std::vector<Case> cases{
        {"no digest hour", QByteArray(kRequiredPrefs).replace("\"digest_hour\":8,", "") + "}", true, {}},
        {"null offsets", prefsRow(R"(,"deadline_offsets":null)"), true, {}},
        {"null digest frequency", prefsRow(R"(,"digest_frequency":null)"), true, {}},
        {"unknown frequency", prefsRow(R"(,"digest_frequency":"hourly")"), false,
         [](const NotificationPrefs& p) { EXPECT_EQ(p.digestFrequency, DigestFrequency::off); }},
        {"daily", prefsRow(R"(,"digest_frequency":"daily")"), false,
         [](const NotificationPrefs& p) { EXPECT_EQ(encode(p).value("digest_frequency"_L1), QJsonValue(u"daily"_s)); }},
        {"levels and styles kept", prefsRow(R"(,"chat_direct":7,"chat_style":"loud","team_weekly_report":null)"), false,
         [](const NotificationPrefs& p) {
             EXPECT_EQ(p.chatDirect, 7);
             EXPECT_EQ(encode(p).value("chat_style"_L1), QJsonValue(u"loud"_s));
             EXPECT_FALSE(p.teamWeeklyReport);
         }},
        {"wrong type optional", prefsRow(R"(,"chat_calls":"3")"), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fails) EXPECT_THROW(decodeJsonBytes<NotificationPrefs>(c.json), JsonDecodeError);
        else c.check(decodeJsonBytes<NotificationPrefs>(c.json));
    }

    NotificationPrefs reordered = required;
    reordered.workDays = {5, 4, 3, 2, 1};
    EXPECT_FALSE(reordered == required);
}

TEST(NotificationDestination, Rules) {
    using D = NotificationDestination;
    struct Case {
        const char* type;
        std::optional<QUuid> task;
        std::optional<QUuid> project;
        D expected;
    };
    const std::vector<Case> cases{
        {"task_comment", kTask, kProject, D::task(kTask)},
        {"task_comment", std::nullopt, kProject, D::project(kProject)},
        {"invitation_request", kTask, std::nullopt, D::toSection(D::Section::team)},
        {"ai_lesson", std::nullopt, std::nullopt, D::toSection(D::Section::team)},
        {"meeting_review", kTask, std::nullopt, D::toSection(D::Section::meetings)},
        {"booking_host_added", std::nullopt, kProject, D::toSection(D::Section::scheduling)},
        {"meeting_bot_missed", kTask, std::nullopt, D::settings(D::Pane::meetings)},
        {"connection_broken", std::nullopt, std::nullopt, D::settings(D::Pane::integrations)},
        {"booking_calendar_unreadable", std::nullopt, std::nullopt, D::settings(D::Pane::integrations)},
        {"Meeting_Review", kTask, std::nullopt, D::task(kTask)},
        {"something_new", std::nullopt, std::nullopt, D::nowhere()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(D::from(QString::fromLatin1(c.type), c.task, c.project) == c.expected);
    }
    EXPECT_TRUE(D::task(kTask) == D::task(kTask));
    EXPECT_FALSE(D::task(kTask) == D::project(kTask));
    EXPECT_FALSE(D::settings(D::Pane::meetings) == D::settings(D::Pane::integrations));

    const AppNotification n{.id = kUser, .userId = kUser, .type = u"task_assigned"_s, .title = u"t"_s, .taskId = kTask};
    EXPECT_TRUE(D::from(n) == D::task(kTask));
}

TEST(AppNotification, Coding) {
    runDecodeCases<AppNotification>({
        {"minimal unread", R"({"id":"12121212-0000-4000-8000-000000000009","user_id":"12121212-0000-4000-8000-000000000001",
            "type":"task_comment","title":"Ann commented","read_at":null,"actor":null,"actor_id":"12121212-0000-4000-8000-000000000005"})", false,
         [](const AppNotification& n) {
             EXPECT_TRUE(n.isUnread());
             EXPECT_FALSE(n.actor || n.body || n.taskId || n.projectId || n.createdAt);
             EXPECT_TRUE(n.actorId);
             EXPECT_EQ(keysOf(encode(n)), sortedKeys({u"id"_s, u"type"_s, u"title"_s, u"user_id"_s, u"actor_id"_s}));
         }},
        {"read", R"({"id":"12121212-0000-4000-8000-000000000009","user_id":"12121212-0000-4000-8000-000000000001",
            "type":"x","title":"y","read_at":"1970-01-01T00:00:00Z"})", false,
         [](const AppNotification& n) { EXPECT_FALSE(n.isUnread()); }},
        {"no title", R"({"id":"12121212-0000-4000-8000-000000000009","user_id":"12121212-0000-4000-8000-000000000001","type":"x"})", true},
        {"null type", R"({"id":"12121212-0000-4000-8000-000000000009","user_id":"12121212-0000-4000-8000-000000000001","type":null,"title":"y"})", true},
        {"number task", R"({"id":"12121212-0000-4000-8000-000000000009","user_id":"12121212-0000-4000-8000-000000000001","type":"x","title":"y",
            "task_id":4})", true},
        {"bad actor", R"({"id":"12121212-0000-4000-8000-000000000009","user_id":"12121212-0000-4000-8000-000000000001","type":"x","title":"y",
            "actor":{"email":"x"}})", true},
    });

    AppNotification n{kTask, kUser, kUser, u"task_comment"_s, u"Ann commented"_s, u"hi"_s, kTask, kProject,
                      QDateTime::fromMSecsSinceEpoch(1000, QTimeZone::utc()), QDateTime::fromMSecsSinceEpoch(500, QTimeZone::utc()),
                      Profile{.id = kUser, .email = u"ann@x.io"_s}};
    expectRoundTrip(n);
    AppNotification otherActor = n;
    otherActor.actor->isAdmin = true;
    EXPECT_FALSE(otherActor == n);
    EXPECT_NE(qHash(otherActor), qHash(n));
    AppNotification noActor = n;
    noActor.actor.reset();
    AppNotification emptyActor = n;
    emptyActor.actor = Profile{};
    EXPECT_NE(qHash(noActor), qHash(emptyActor));
    AppNotification noActor2 = noActor;
    EXPECT_TRUE(noActor2 == noActor);
    EXPECT_EQ(qHash(noActor2), qHash(noActor));
}
