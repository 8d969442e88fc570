#include "models/gamification.h"
#include "models/invitation.h"

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kA = uuid("11111111-1111-4111-8111-111111111111");
const QUuid kB = uuid("22222222-2222-4222-8222-222222222222");

ActivityEventRow eventRow(const char* json) { return decode<ActivityEventRow>(json); }
}  // namespace

TEST(Gamification, FeedItemTexts) {
    struct Case {
        const char* name;
        const char* json;
        QString summary;
        QString emoji;
    };
    const std::vector<Case> cases{
        {"badge without actor", R"({"id":"11111111-1111-4111-8111-111111111111","type":"badge_unlocked","badge_key":"sniper"})",
         u"Someone unlocked Sniper"_s, u"\U0001F3AF"_s},
        {"streak", R"({"id":"11111111-1111-4111-8111-111111111111","type":"streak_milestone","detail":7,"badge_key":"sniper"})",
         u"Someone hit a 7-day streak"_s, u"\U0001F525"_s},
        {"streak without detail", R"({"id":"11111111-1111-4111-8111-111111111111","type":"streak_milestone"})",
         u"Someone hit a 0-day streak"_s, u"\U0001F525"_s},
        {"unknown badge", R"({"id":"11111111-1111-4111-8111-111111111111","type":"badge_unlocked","badge_key":"legend"})",
         u"Someone unlocked a badge"_s, u"\U0001F3C5"_s},
        {"unknown type", R"({"id":"11111111-1111-4111-8111-111111111111","type":"level_up"})", u"Someone reached a milestone"_s,
         u"\U0001F3C5"_s},
        {"actor without name", R"({"id":"11111111-1111-4111-8111-111111111111","type":"level_up",
            "actor":{"id":"22222222-2222-4222-8222-222222222222","avatar_url":null}})",
         u" reached a milestone"_s, u"\U0001F3C5"_s},
        {"named actor", R"({"id":"11111111-1111-4111-8111-111111111111","type":"badge_unlocked","badge_key":"team_player",
            "actor":{"id":"22222222-2222-4222-8222-222222222222","full_name":"Ann"}})",
         u"Ann unlocked Team Player"_s, u"\U0001F91D"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ActivityFeedItem item = ActivityFeedItem::fromRow(eventRow(c.json), std::nullopt);
        EXPECT_EQ(item.summary(), c.summary);
        EXPECT_EQ(item.emoji(), c.emoji);
    }
    EXPECT_THROW(eventRow(R"({"id":"11111111-1111-4111-8111-111111111111","type":null})"), JsonDecodeError);
    EXPECT_THROW(eventRow(R"({"id":"11111111-1111-4111-8111-111111111111"})"), JsonDecodeError);
}

TEST(Gamification, ReactionsGroupedInFirstSeenOrder) {
    const ActivityEventRow row = eventRow(R"({"id":"11111111-1111-4111-8111-111111111111","type":"badge_unlocked","reactions":[
        {"emoji":"👍","user_id":"11111111-1111-4111-8111-111111111111"},
        {"emoji":"🎉","user_id":"22222222-2222-4222-8222-222222222222"},
        {"emoji":"👍","user_id":"22222222-2222-4222-8222-222222222222"}]})");
    EXPECT_EQ(ActivityFeedItem::fromRow(row, kB).reactions,
              (QList<ReactionSummary>{{u"👍"_s, 2, true}, {u"🎉"_s, 1, true}}));
    EXPECT_EQ(ActivityFeedItem::fromRow(row, std::nullopt).reactions,
              (QList<ReactionSummary>{{u"👍"_s, 2, false}, {u"🎉"_s, 1, false}}));
    EXPECT_TRUE(ActivityFeedItem::itemsFrom({eventRow(R"({"id":"11111111-1111-4111-8111-111111111111","type":"x","reactions":null})")}, kA)
                    .front()
                    .reactions.isEmpty());
}

TEST(Gamification, CatalogueLeaderboardAndBadges) {
    EXPECT_EQ(allCases<BadgeKey>().size(), 6u);
    EXPECT_EQ(allCases<BadgeKey>().back(), BadgeKey::unknown);
    EXPECT_EQ(BadgeMeta::all().size(), 5);
    EXPECT_EQ(BadgeMeta::find(BadgeKey::firstBlood)->emoji, u"\U0001FA78"_s);
    EXPECT_EQ(BadgeMeta::find(BadgeKey::unknown), nullptr);
    EXPECT_EQ(label(LeaderboardPeriod::all), u"All time"_s);

    for (const auto& [json, name] : std::vector<std::pair<const char*, QString>>{
             {R"({"user_id":"11111111-1111-4111-8111-111111111111","points":3,"rank":1,"full_name":null})", u"Unknown"_s},
             {R"({"user_id":"11111111-1111-4111-8111-111111111111","points":3,"rank":1,"full_name":""})", u"Unknown"_s},
             {R"({"user_id":"11111111-1111-4111-8111-111111111111","points":3,"rank":1,"full_name":"  "})", u"  "_s}}) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decode<LeaderboardEntry>(json).displayName(), name);
    }
    EXPECT_THROW(decode<LeaderboardEntry>(R"({"user_id":"11111111-1111-4111-8111-111111111111","points":3})"), JsonDecodeError);

    const UserBadge badge = decode<UserBadge>(R"({"id":"11111111-1111-4111-8111-111111111111",
        "workspace_id":"22222222-2222-4222-8222-222222222222","user_id":"11111111-1111-4111-8111-111111111111","badge_key":"wizard"})");
    EXPECT_EQ(badge.badgeKey, BadgeKey::unknown);
    EXPECT_FALSE(encode(badge).contains("unlocked_at"_L1));
    expectRoundTrip(badge);
}

TEST(Invitation, DecodingDefaultsAndEncoding) {
    runDecodeCases<Invitation>({
        {"defaults", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "email":"a@x"})",
         false,
         [](const Invitation& i) {
             EXPECT_EQ(i.role, MemberRole::member);
             EXPECT_EQ(i.token, u""_s);
             EXPECT_EQ(i.status, InvitationStatus::pendingApproval);
             const QJsonObject out = encode(i);
             EXPECT_EQ(keysOf(out), sortedKeys({"id", "workspace_id", "email", "role", "token", "status"}));
             EXPECT_EQ(out.value("status"_L1).toString(), u"pending_approval"_s);
             EXPECT_EQ(out.value("role"_L1).toString(), u"member"_s);
             expectRoundTrip(i);
         }},
        {"unknown texts", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "email":"a@x","role":"boss","status":"expired","token":null})",
         false,
         [](const Invitation& i) {
             EXPECT_EQ(i.role, MemberRole::member);
             EXPECT_EQ(i.status, InvitationStatus::pendingApproval);
         }},
        {"number as role", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "email":"a@x","role":2})",
         true},
        {"number as token", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "email":"a@x","token":2})",
         true},
        {"no email", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222"})", true},
    });
    Invitation a{.id = kA, .workspaceId = kB, .email = u"a@x"_s, .token = u"t1"_s};
    Invitation b = a;
    b.token = u"t2"_s;
    EXPECT_FALSE(a == b);
}
