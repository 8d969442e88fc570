// Contacts, file search, the arena, account deletion, the call coach and connection health: the
// requests they send, the or-filter quoting, and the failures each one swallows or maps.
#include <gtest/gtest.h>

#include "repositories/account_repository.h"
#include "repositories/call_coach_repository.h"
#include "repositories/connection_health_repository.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid space = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-00000000000e}"_s);
const QUuid other = QUuid::fromString(u"{ffffffff-0000-4000-8000-00000000000f}"_s);
const QUuid userA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid rowId = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);

struct PeopleAndFilesTest : test::RepositoryHarness {
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
};

TEST_F(PeopleAndFilesTest, MyContactsKeepGuestAddressesAndFallBackOnlyWithAWorkspace) {
    const QByteArray rows = R"([{"email":"Ada@Example.com","name":"Ada"},{"name":"No address"},
                                {"email":"writer@ai.velmora.invalid","user_id":"AAAAAAAA-0000-4000-8000-00000000000A"}])";
    reply(rows);
    const QList<WorkspaceContact> mine = test::finish(bundle.contacts->myContacts(std::nullopt));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].email, u"ada@example.com"_s);
    EXPECT_EQ(lines(), QStringList{u"POST rpc/get_my_contacts"_s});

    rc.transport->clear();
    refuse();
    reply(rows);  // the workspace's list stands in, as it comes
    EXPECT_EQ(test::finish(bundle.contacts->myContacts(space)).size(), 3);
    EXPECT_EQ(lines(), (QStringList{u"POST rpc/get_my_contacts"_s, u"POST rpc/get_workspace_contacts"_s}));
    EXPECT_EQ(body(1), (QJsonObject{{u"p_workspace_id"_s, uuidUpper(space)}}));

    rc.transport->clear();
    refuse();
    EXPECT_EQ(test::failureOf(bundle.contacts->myContacts(std::nullopt)).kind(), AppError::Kind::server);
    refuse();
    refuse();
    EXPECT_EQ(test::failureOf(bundle.contacts->myContacts(space)).kind(), AppError::Kind::server);
    EXPECT_EQ(requests().size(), 3);
}

TEST_F(PeopleAndFilesTest, FileSearchCleansTermsAndQuotesTheKnowledgeFilter) {
    EXPECT_TRUE(test::finish(bundle.fileSearch->searchFiles({u"**"_s, QString()}, {space}, 25)).isEmpty());
    EXPECT_TRUE(test::finish(bundle.fileSearch->searchFiles({u"plan"_s}, {}, 25)).isEmpty());
    EXPECT_TRUE(requests().isEmpty());

    test::finish(bundle.fileSearch->searchFiles({u"re*port"_s, u"a,b (c)"_s, u"say \"hi\"\\"_s}, {space, other}, 25));
    ASSERT_EQ(requests().size(), 3);
    const QString spaces = u"(EEEEEEEE-0000-4000-8000-00000000000E,FFFFFFFF-0000-4000-8000-00000000000F)"_s;
    EXPECT_EQ(lines()[0], u"GET task_attachments?select="_s + cleanSelect(SupabaseFileSearchRepository::taskFileColumns()) +
                              u"&task.project.workspace_id=in."_s + spaces +
                              u"&task.project.archived=eq.false&file_name=ilike.*report*&file_name=ilike.*a,b (c)*"
                              "&file_name=ilike.*say \"hi\"\\\\*&limit=25"_s);
    EXPECT_EQ(lines()[1], u"GET project_attachments?select="_s + cleanSelect(SupabaseFileSearchRepository::projectFileColumns()) +
                              u"&project.workspace_id=in."_s + spaces +
                              u"&project.archived=eq.false&file_name=ilike.*report*&file_name=ilike.*a,b (c)*"
                              "&file_name=ilike.*say \"hi\"\\\\*&limit=25"_s);
    EXPECT_TRUE(lines()[2].startsWith(u"GET knowledge_attachments?select=id,file_name,file_url,file_type,"
                                      "entry:knowledge_entries!inner(id,title,workspace_id)&entry.workspace_id=in."_s));
    const QStringList groups = QUrlQuery(requests()[2].url).allQueryItemValues(u"or"_s, QUrl::FullyDecoded);
    EXPECT_EQ(groups, (QStringList{
                          u"(file_name.ilike.\"*report*\",extracted_text.ilike.\"*report*\")"_s,
                          u"(file_name.ilike.\"*a,b (c)*\",extracted_text.ilike.\"*a,b (c)*\")"_s,
                          u"(file_name.ilike.\"*say \\\"hi\\\"\\\\\\\\*\",extracted_text.ilike.\"*say \\\"hi\\\"\\\\\\\\*\")"_s,
                      }));
    EXPECT_EQ(test::param(requests()[2], u"limit"_s), u"25"_s);
}

TEST_F(PeopleAndFilesTest, FileSearchKeepsSourceOrderAndDropsAFailingSource) {
    const QByteArray taskRows = R"([{"id":"11111111-0000-4000-8000-000000000001","file_name":"Plan.pdf","file_url":"u1","file_type":"file",
        "task":{"id":"CCCCCCCC-0000-4000-8000-00000000000C","title":"Launch","project":{"workspace_id":"EEEEEEEE-0000-4000-8000-00000000000E","archived":false}}},
        {"id":"11111111-0000-4000-8000-000000000002","file_name":"Orphan.pdf","file_url":"u2","file_type":"file",
        "task":{"id":"CCCCCCCC-0000-4000-8000-00000000000C","title":"Launch","project":null}}])";
    const QByteArray entryRows = R"([{"id":"33333333-0000-4000-8000-000000000003","file_name":"Café’s plan.txt","file_url":"u3","file_type":"weird",
        "entry":{"id":"DDDDDDDD-0000-4000-8000-00000000000D","title":"Notes","workspace_id":"EEEEEEEE-0000-4000-8000-00000000000E"}},
        {"id":"33333333-0000-4000-8000-000000000004","file_name":"minutes.txt","file_url":"u4","file_type":"link",
        "entry":{"id":"DDDDDDDD-0000-4000-8000-00000000000D","title":"Notes","workspace_id":"EEEEEEEE-0000-4000-8000-00000000000E"}}])";
    reply(taskRows);
    refuse("PGRST200", 400);  // the projects source fails
    reply(entryRows);
    const QList<FileHit> hits = test::finish(bundle.fileSearch->searchFiles({u"cafe's"_s, u"PLAN"_s}, {space}, 25));
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0].owner, FileHit::Owner::task);
    EXPECT_EQ(hits[0].ownerName, u"Launch"_s);
    EXPECT_EQ(hits[0].workspaceId, space);
    EXPECT_FALSE(hits[0].matchedInText);
    EXPECT_EQ(hits[1].owner, FileHit::Owner::knowledge);
    EXPECT_EQ(hits[1].fileType, AttachmentType::file);
    EXPECT_FALSE(hits[1].matchedInText);  // the name holds both terms
    EXPECT_EQ(hits[2].fileType, AttachmentType::link);
    EXPECT_TRUE(hits[2].matchedInText);

    rc.transport->clear();
    refuse();
    refuse();
    refuse();
    EXPECT_TRUE(test::finish(bundle.fileSearch->searchFiles({u"x"_s}, {space}, 25)).isEmpty());
}

TEST_F(PeopleAndFilesTest, ArenaRequestsAndDuplicateReactions) {
    for (const auto& [period, text] : std::vector<std::pair<LeaderboardPeriod, QString>>{
             {LeaderboardPeriod::week, u"week"_s}, {LeaderboardPeriod::month, u"month"_s}, {LeaderboardPeriod::all, u"all"_s}}) {
        rc.transport->clear();
        test::finish(bundle.gamification->leaderboard(space, period));
        EXPECT_EQ(body(0), (QJsonObject{{u"p_workspace_id"_s, uuidUpper(space)}, {u"p_period"_s, text}}));
    }
    rc.transport->clear();
    reply("7");
    EXPECT_EQ(test::finish(bundle.gamification->streak(space)), 7);
    test::finish(bundle.gamification->badges(space, userA));
    test::finish(bundle.gamification->activityFeed(space, 12));
    EXPECT_EQ(SupabaseGamificationRepository::feedColumns().size(), 128);
    EXPECT_EQ(lines(), (QStringList{
                           u"POST rpc/get_user_streak"_s,
                           u"GET user_badges?select=*&workspace_id=eq."_s + uuidUpper(space) + u"&user_id=eq."_s + uuidUpper(userA) +
                               u"&order=unlocked_at.desc.nullslast"_s,
                           u"GET activity_events?select=id,type,badge_key,detail,created_at,actor:profiles(id,full_name,avatar_url),"
                           "reactions:activity_reactions(emoji,user_id)&workspace_id=eq."_s +
                               uuidUpper(space) + u"&order=created_at.desc.nullslast&limit=12"_s,
                       }));
    EXPECT_EQ(body(0), (QJsonObject{{u"p_workspace_id"_s, uuidUpper(space)}}));

    rc.transport->clear();
    const qint64 before = changes();
    rc.transport->enqueue(409, R"({"code":"23505","message":"duplicate key value violates unique constraint"})");
    test::finish(bundle.gamification->addReaction(rowId, userA, u"🎉"_s));
    refuse("42501");
    EXPECT_EQ(test::failureOf(bundle.gamification->addReaction(rowId, userA, u"🎉"_s)).kind(), AppError::Kind::server);
    test::finish(bundle.gamification->removeReaction(rowId, userA, u"🎉"_s));
    EXPECT_EQ(changes(), before);
    EXPECT_EQ(body(0), (QJsonObject{{u"activity_id"_s, uuidUpper(rowId)}, {u"user_id"_s, uuidUpper(userA)}, {u"emoji"_s, u"🎉"_s}}));
    EXPECT_EQ(lines()[0], u"POST activity_reactions"_s);
    EXPECT_EQ(lines()[2], u"DELETE activity_reactions?activity_id=eq."_s + uuidUpper(rowId) + u"&user_id=eq."_s + uuidUpper(userA) +
                              u"&emoji=eq.🎉"_s);
    EXPECT_EQ(requests()[2].header("Prefer"), "return=representation");

    EXPECT_TRUE(SupabaseGamificationRepository::isUniqueViolation(std::make_exception_ptr(std::runtime_error("insert failed: 23505"))));
    EXPECT_FALSE(SupabaseGamificationRepository::isUniqueViolation(std::make_exception_ptr(std::runtime_error("insert failed"))));
}

TEST_F(PeopleAndFilesTest, AccountDeletionNeedsAnExplicitOk) {
    SupabaseAccountRepository account{FunctionsInvoker(rc.client)};
    reply(R"({"email":"ada@example.com","handovers":[],"leaving":[]})");
    EXPECT_EQ(test::finish(account.deletionPreview()).email, u"ada@example.com"_s);
    EXPECT_EQ(body(0), (QJsonObject{{u"action"_s, u"preview"_s}}));

    reply(R"({"ok":true})");
    test::finish(account.deleteAccount(u"  Ada@Example.com "_s));
    EXPECT_EQ(body(1), (QJsonObject{{u"action"_s, u"delete"_s}, {u"confirm"_s, u"  Ada@Example.com "_s}}));  // sent as typed
    for (const QByteArray& answer : {QByteArray(R"({"ok":false})"), QByteArray("{}"), QByteArray(R"({"ok":null})")}) {
        reply(answer);
        const AppError error = test::failureOf(account.deleteAccount(u"ada@example.com"_s));
        EXPECT_EQ(error.kind(), AppError::Kind::server);
        EXPECT_EQ(error.text(), u"Your account was not deleted."_s) << answer.constData();
    }
    reply(R"({"email":"ada@example.com","leaving":[]})");
    EXPECT_EQ(test::failureOf(account.deletionPreview()).kind(), AppError::Kind::decoding);
    reply(R"({"error":"Type your account's email address to confirm."})", 400);
    EXPECT_EQ(test::failureOf(account.deleteAccount(u"x"_s)).text(), u"Type your account's email address to confirm."_s);
    EXPECT_EQ(lines().first(), u"POST functions:delete-account"_s);
}

TEST_F(PeopleAndFilesTest, CallCoachAndConnectionHealth) {
    SupabaseCallCoachRepository calls{rc.client, FunctionsInvoker(rc.client)};
    reply("{}");
    EXPECT_TRUE(test::finish(calls.liveCalls({}, {}, {})).isEmpty());
    EXPECT_EQ(body(0), (QJsonObject{{u"action"_s, u"live-calls"_s}, {u"event_ids"_s, QJsonArray()}, {u"meeting_urls"_s, QJsonArray()},
                                    {u"recording_ids"_s, QJsonArray()}}));
    reply(R"({"calls":null})");
    EXPECT_TRUE(test::finish(calls.liveCalls({u"ev-2"_s, u"ev-1"_s}, {u"https://meet/x"_s}, {rowId})).isEmpty());
    EXPECT_EQ(body(1)[u"event_ids"_s].toArray(), (QJsonArray{u"ev-2"_s, u"ev-1"_s}));
    EXPECT_EQ(body(1)[u"recording_ids"_s].toArray(), QJsonArray{uuidUpper(rowId)});

    reply("[]");
    EXPECT_FALSE(test::finish(calls.callRow(rowId)));
    EXPECT_EQ(lines().last(), u"GET meeting_recordings?select=id,workspace_id,title,status,started_at,ended_at&id=eq."_s +
                                  uuidUpper(rowId) + u"&limit=1"_s);

    SupabaseConnectionHealthRepository health{rc.client};
    reply(R"([{"id":"11111111-0000-4000-8000-000000000001","user_id":"AAAAAAAA-0000-4000-8000-00000000000A","provider":"zoom",
               "account_ref":"a","state":"broken","since":"2025-03-01T00:00:00Z"},
              {"id":"11111111-0000-4000-8000-000000000002","user_id":"AAAAAAAA-0000-4000-8000-00000000000A","provider":"gmail",
               "account_ref":"b","state":"broken","reason":"reconnect","since":"2025-03-05T00:00:00Z"},
              {"id":"11111111-0000-4000-8000-000000000003","user_id":"AAAAAAAA-0000-4000-8000-00000000000A","provider":"notion",
               "account_ref":"c","state":"ok"}])");
    const QList<ConnectionHealth> broken = test::finish(health.brokenConnections(userA));
    ASSERT_EQ(broken.size(), 2);
    EXPECT_EQ(broken[0].provider, u"gmail"_s);
    EXPECT_EQ(lines().last(), u"GET connection_health?select=id,user_id,provider,account_ref,state,reason,detail,since,checked_at"
                              "&user_id=eq."_s + uuidUpper(userA) + u"&state=eq.broken"_s);
}

}  // namespace
}  // namespace velmora
