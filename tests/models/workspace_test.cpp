#include "models/workspace.h"
#include "models/workspace_connection.h"

#include <QTimeZone>

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kOwner = uuid("eeeeeeee-0000-4000-8000-000000000002");
}

TEST(Workspace, Decoding) {
    runDecodeCases<Workspace>({
        {"only id and name", R"({"id":"eeeeeeee-0000-4000-8000-000000000001","name":"Acme"})", false,
         [](const Workspace& w) {
             EXPECT_FALSE(w.slug || w.ownerId || w.meetingBotAnnounceMessage || w.createdAt);
             EXPECT_EQ(w.taskVisibility, WorkspaceVisibility::open);
             EXPECT_FALSE(w.isClosed || w.gamificationEnabled || w.meetingBotEnabled || w.meetingAutoCreateTasks);
             EXPECT_TRUE(w.meetingBotAutoJoinDefault);
             EXPECT_TRUE(w.meetingBotAnnounce);
             EXPECT_EQ(w.meetingBotName, u"Velmora Notetaker"_s);
             EXPECT_FALSE(encode(w).contains("slug"_L1));
             expectRoundTrip(w);
         }},
        {"null bot name", R"({"id":"eeeeeeee-0000-4000-8000-000000000001","name":"Acme","meeting_bot_name":null,"task_visibility":"restricted"})", false,
         [](const Workspace& w) {
             EXPECT_EQ(w.meetingBotName, u"Velmora Notetaker"_s);
             EXPECT_EQ(w.taskVisibility, WorkspaceVisibility::restricted);
         }},
        {"empty bot name stays", R"({"id":"eeeeeeee-0000-4000-8000-000000000001","name":"Acme","meeting_bot_name":"","task_visibility":"Restricted"})", false,
         [](const Workspace& w) {
             EXPECT_EQ(w.meetingBotName, u""_s);
             EXPECT_EQ(w.taskVisibility, WorkspaceVisibility::open);
         }},
        {"no name", R"({"id":"eeeeeeee-0000-4000-8000-000000000001"})", true},
        {"text flag", R"({"id":"eeeeeeee-0000-4000-8000-000000000001","name":"Acme","is_closed":"yes"})", true},
    });
    Workspace w{.id = kOwner, .name = u"Acme"_s, .ownerId = kOwner};
    EXPECT_FALSE(w.isOwnedBy(std::nullopt));
    EXPECT_TRUE(w.isOwnedBy(kOwner));
    EXPECT_FALSE(w.isOwnedBy(uuid("eeeeeeee-0000-4000-8000-000000000003")));
    w.ownerId.reset();
    EXPECT_FALSE(w.isOwnedBy(kOwner));
}

TEST(WorkspaceMember, Decoding) {
    runDecodeCases<WorkspaceMember>({
        {"defaults", R"({"id":"eeeeeeee-0000-4000-8000-000000000001","workspace_id":"eeeeeeee-0000-4000-8000-000000000002",
            "user_id":"eeeeeeee-0000-4000-8000-000000000003"})", false,
         [](const WorkspaceMember& m) {
             EXPECT_EQ(m.role, MemberRole::member);
             EXPECT_TRUE(m.leaderboardVisible);
             EXPECT_EQ(m.notetakerAutoJoin, NotetakerAutoJoin::default_);
             EXPECT_EQ(keysOf(encode(m)), sortedKeys({u"id"_s, u"role"_s, u"workspace_id"_s, u"user_id"_s, u"leaderboard_visible"_s,
                                                      u"notetaker_auto_join"_s}));
         }},
        {"lenient", R"({"id":"eeeeeeee-0000-4000-8000-000000000001","workspace_id":"eeeeeeee-0000-4000-8000-000000000002",
            "user_id":"eeeeeeee-0000-4000-8000-000000000003","role":"superuser","notetaker_auto_join":"Always"})", false,
         [](const WorkspaceMember& m) {
             EXPECT_EQ(m.role, MemberRole::member);
             EXPECT_EQ(m.notetakerAutoJoin, NotetakerAutoJoin::default_);
         }},
        {"bad profile", R"({"id":"eeeeeeee-0000-4000-8000-000000000001","workspace_id":"eeeeeeee-0000-4000-8000-000000000002",
            "user_id":"eeeeeeee-0000-4000-8000-000000000003","profile":{"id":7}})", true},
    });
    WorkspaceMember m{kOwner, kOwner, kOwner, MemberRole::pm, false, NotetakerAutoJoin::never, kOwner,
                      QDateTime(QDate(2025, 1, 1), QTime(9, 0), QTimeZone::utc()), u"Al"_s, Profile{.id = kOwner}};
    expectRoundTrip(m);
    WorkspaceMember other = m;
    other.profile->email = u"x"_s;
    EXPECT_FALSE(other == m);
    other.profile.reset();
    EXPECT_FALSE(other == m);
}

TEST(WorkspaceConnection, DecodingAndSummary) {
    runDecodeCases<WorkspaceConnection>({
        {"only id", R"({"id":"eeeeeeee-0000-4000-8000-000000000001"})", false,
         [](const WorkspaceConnection& c) {
             EXPECT_EQ(c.provider, ConnectionProvider::http);
             EXPECT_EQ(c.label, u""_s);
             EXPECT_EQ(c.authHeader, u"Authorization"_s);
             EXPECT_FALSE(c.allowWrites);
             EXPECT_TRUE(c.allowedHosts.isEmpty());
             EXPECT_TRUE(c.isEnabled);
             EXPECT_FALSE(c.url || c.specUrl || c.secretHint || c.createdAt);
             const QJsonObject json = encode(c);
             EXPECT_FALSE(json.contains("url"_L1) || json.contains("secret_hint"_L1));
             expectRoundTrip(c);
         }},
        {"nulls and unknown provider", R"({"id":"eeeeeeee-0000-4000-8000-000000000001","provider":"ftp","is_enabled":null,"auth_header":null})", false,
         [](const WorkspaceConnection& c) {
             EXPECT_EQ(c.provider, ConnectionProvider::http);
             EXPECT_TRUE(c.isEnabled);
             EXPECT_EQ(c.authHeader, u"Authorization"_s);
         }},
        {"hosts not texts", R"({"id":"eeeeeeee-0000-4000-8000-000000000001","allowed_hosts":[1]})", true},
    });

    struct Case {
        const char* name;
        WorkspaceConnection connection;
        QString summary;
    };
    const std::vector<Case> cases{
        {"api", {.provider = ConnectionProvider::http, .url = u"https://api.x"_s, .allowWrites = true, .secretHint = u"…a1b2"_s},
         u"API · https://api.x · can write · token …a1b2"_s},
        {"api read only", {.provider = ConnectionProvider::http}, u"API · read only"_s},
        {"web page", {.provider = ConnectionProvider::webpage, .url = u""_s}, u"Web page"_s},
        {"mcp", {.provider = ConnectionProvider::mcp, .allowWrites = true, .secretHint = u""_s}, u"MCP server"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.connection.summary(), c.summary);
    }

    const ConnectionDraft draft;
    EXPECT_EQ(draft.provider, ConnectionProvider::figma);
    EXPECT_EQ(draft.authHeader, u"Authorization"_s);
}

TEST(PagePreview, DecodingAndCaption) {
    runDecodeCases<PagePreview>({
        {"empty", "{}", false,
         [](const PagePreview& p) {
             EXPECT_FALSE(p.ok);
             EXPECT_FALSE(p.error || p.matched || p.characters);
         }},
        {"failure", R"({"ok":false,"error":"404"})", false, [](const PagePreview& p) { EXPECT_EQ(p.error, u"404"_s); }},
        {"wrong type", R"({"ok":"yes"})", true},
    });
    const QString tail = u". This is what a change will be measured against:"_s;
    PagePreview p{.ok = true, .matched = true, .characters = 120};
    EXPECT_EQ(p.baselineCaption(u"   "_s), u"120 characters of text"_s + tail);
    EXPECT_EQ(p.baselineCaption(u"#main"_s), u"120 characters of text, from the part you named"_s + tail);
    p.characters.reset();
    p.matched.reset();
    EXPECT_EQ(p.baselineCaption(u"#main"_s), u"0 characters of text"_s + tail);
}
