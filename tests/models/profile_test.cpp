#include "models/profile.h"

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kId = uuid("11111111-1111-4111-8111-111111111111");
}

TEST(Profile, Decoding) {
    runDecodeCases<Profile>({
        {"only id", R"({"id":"11111111-1111-4111-8111-111111111111"})", false,
         [](const Profile& p) {
             EXPECT_EQ(p.id, kId);
             EXPECT_EQ(p.email, u""_s);
             EXPECT_EQ(p.kind, MemberKind::human);
             EXPECT_EQ(p.calendarVisibility, CalendarVisibility::busy);
             EXPECT_EQ(p.defaultBlockMinutes, 30);
             EXPECT_FALSE(p.isAdmin || p.onboardingWelcomeSeen || p.onboardingTourCompleted || p.onboardingChecklistDismissed);
             EXPECT_FALSE(p.fullName || p.avatarUrl || p.headline || p.pronouns || p.timezone || p.avatarRing
                          || p.focusSoundtrackUrl || p.defaultWorkspaceId);
         }},
        {"embedded subset", R"({"id":"11111111-1111-4111-8111-111111111111","email":"a@b.c","full_name":"Ann Lee",
            "avatar_url":"http://x","avatar_ring":"gold","kind":"ai"})", false,
         [](const Profile& p) {
             EXPECT_EQ(p.fullName, u"Ann Lee"_s);
             EXPECT_EQ(p.kind, MemberKind::ai);
             EXPECT_EQ(p.avatarRing, u"gold"_s);
         }},
        {"lenient enums", R"({"id":"11111111-1111-4111-8111-111111111111","kind":"robot","calendar_visibility":"Details"})", false,
         [](const Profile& p) {
             EXPECT_EQ(p.kind, MemberKind::human);
             EXPECT_EQ(p.calendarVisibility, CalendarVisibility::busy);
         }},
        {"details", R"({"id":"11111111-1111-4111-8111-111111111111","calendar_visibility":"details"})", false,
         [](const Profile& p) { EXPECT_EQ(p.calendarVisibility, CalendarVisibility::details); }},
        {"nulls take defaults", R"({"id":"11111111-1111-4111-8111-111111111111","email":null,"is_admin":null,"kind":null})", false,
         [](const Profile& p) {
             EXPECT_EQ(p.email, u""_s);
             EXPECT_FALSE(p.isAdmin);
         }},
        {"missing id", R"({"email":"a@b.c"})", true},
        {"null id", R"({"id":null})", true},
        {"number as email", R"({"id":"11111111-1111-4111-8111-111111111111","email":5})", true},
        {"number as kind", R"({"id":"11111111-1111-4111-8111-111111111111","kind":1})", true},
    });
}

TEST(Profile, BlockMinutesAreNormalised) {
    const std::vector<std::pair<const char*, qint64>> cases{{"0", 30},   {"-15", 30}, {"3", 5},      {"5", 5},
                                                            {"45", 45},  {"480", 480}, {"1000", 480}, {"null", 30}};
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        const QByteArray row = "{\"id\":\"11111111-1111-4111-8111-111111111111\",\"default_block_minutes\":" + QByteArray(json) + "}";
        EXPECT_EQ(decode<Profile>(row.constData()).defaultBlockMinutes, expected);
    }
}

TEST(Profile, EncodingAndRoundTrip) {
    Profile p{.id = kId};
    EXPECT_EQ(keysOf(encode(p)), sortedKeys({u"id"_s, u"email"_s, u"kind"_s, u"calendar_visibility"_s, u"default_block_minutes"_s,
                                             u"is_admin"_s, u"onboarding_welcome_seen"_s, u"onboarding_tour_completed"_s,
                                             u"onboarding_checklist_dismissed"_s}));
    expectRoundTrip(p);

    Profile full{kId, u"a@b.c"_s, u"Ann"_s, MemberKind::ai, u"u"_s, u"h"_s, u"p"_s, u"Europe/Paris"_s, u"r"_s,
                 CalendarVisibility::hidden, u"s"_s, kId, 45, true, true, false, true};
    expectRoundTrip(full);
    Profile other = full;
    other.onboardingChecklistDismissed = false;
    EXPECT_FALSE(other == full);
    EXPECT_NE(qHash(other), qHash(full));
}

TEST(Profile, DisplayNameAndInitials) {
    struct Case {
        const char* name;
        std::optional<QString> fullName;
        QString email;
        MemberKind kind;
        std::optional<QString> headline;
        QString displayName;
        QString initials;
    };
    const std::vector<Case> cases{
        {"full name", u"ada lovelace king"_s, u"a@b.c"_s, MemberKind::human, {}, u"ada lovelace king"_s, u"AL"_s},
        {"blank name kept", u"   "_s, u"a@b.c"_s, MemberKind::human, {}, u"   "_s, u""_s},
        {"spaces collapse", u"  ada   lovelace "_s, u""_s, MemberKind::human, {}, u"  ada   lovelace "_s, u"AL"_s},
        {"tabs join", u"ada\tlovelace"_s, u""_s, MemberKind::human, {}, u"ada\tlovelace"_s, u"A"_s},
        {"empty name uses email", u""_s, u"zed@x.io"_s, MemberKind::human, {}, u"zed@x.io"_s, u"Z"_s},
        {"accents stay with their letter", u"e\u0301mile zola"_s, u""_s, MemberKind::human, {}, u"e\u0301mile zola"_s, u"E\u0301Z"_s},
        {"no name no email", std::nullopt, u""_s, MemberKind::human, {}, u""_s, u""_s},
        {"ai without headline", std::nullopt, u"bot@x.io"_s, MemberKind::ai, {}, u"AI teammate"_s, u"B"_s},
        {"ai with empty headline", std::nullopt, u"bot@x.io"_s, MemberKind::ai, u""_s, u""_s, u"B"_s},
        {"ai with headline", std::nullopt, u""_s, MemberKind::ai, u"Researcher"_s, u"Researcher"_s, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile p{.id = kId, .email = c.email, .fullName = c.fullName, .kind = c.kind, .headline = c.headline};
        EXPECT_EQ(p.displayName(), c.displayName);
        EXPECT_EQ(p.initials(), c.initials);
    }
}
