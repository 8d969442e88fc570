// The AI member repository on the recording transport: the roster with its fallback, the
// parameters of adding and changing a member, the picture's path, and the workspace context.
#include <QJsonArray>

#include <gtest/gtest.h>

#include "repositories/repository_test_support.h"
#include "repositories/signed_in_client.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid workspace = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid memberA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid memberB = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-00000000000b}"_s);
const QUuid user = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);

QJsonObject memberRow(const QUuid& id, const char* createdAt) {
    return {{u"profile_id"_s, uuidUpper(id)}, {u"workspace_id"_s, uuidUpper(workspace)},
            {u"role_title"_s, u"Writer"_s}, {u"created_at"_s, QString::fromLatin1(createdAt)}};
}
QByteArray json(const QJsonValue& value) { return jsonBytes(value); }
QByteArray placementRows(const QList<QUuid>& ids) {
    QJsonArray rows;
    for (const QUuid& id : ids) rows.append(QJsonObject{{u"ai_member_id"_s, uuidUpper(id)}});
    return json(rows);
}

struct AiMemberTest : test::RepositoryHarness {
    AiMemberRepositoring& repo() { return *bundle.aiMembers; }
};

TEST_F(AiMemberTest, RosterCountsWorkspacesEachMemberWorksIn) {
    QJsonObject withProfile = memberRow(memberA, "2025-01-01T00:00:00Z");
    withProfile.insert(u"profile"_s, QJsonObject{{u"id"_s, uuidUpper(memberA)}, {u"full_name"_s, u"Ada"_s}});
    withProfile.insert(u"home"_s, QJsonObject{{u"id"_s, uuidUpper(workspace)}, {u"name"_s, u"Home"_s}});
    reply(json(QJsonArray{withProfile, memberRow(memberB, "2025-01-02T00:00:00Z")}));
    reply(placementRows({memberA, memberA, memberA}));
    const QList<AiMember> members = test::finish(repo().aiMembers(workspace));

    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].worksInCount, 3);
    EXPECT_EQ(members[1].worksInCount, 1);  // no rows of its own
    EXPECT_EQ(members[0].profile->fullName, u"Ada"_s);
    EXPECT_EQ(members[0].home->name, u"Home"_s);
    EXPECT_EQ(lines(), (QStringList{u"GET ai_members?select=*,profile:profiles!profile_id(*),home:workspaces!workspace_id(id,name),"
                                    "works_in:ai_member_workspaces!inner(workspace_id)&works_in.workspace_id=eq."_s +
                                        uuidUpper(workspace) + u"&order=created_at.asc.nullslast"_s,
                                    u"GET ai_member_workspaces?select=ai_member_id&ai_member_id=in.("_s + uuidUpper(memberA) +
                                        u","_s + uuidUpper(memberB) + u")"_s}));
}

TEST_F(AiMemberTest, RosterWithoutMembersOrCountsStillAnswers) {
    reply("[]");
    EXPECT_TRUE(test::finish(repo().aiMembers(workspace)).isEmpty());
    EXPECT_EQ(lines().size(), 1);  // no count request for nobody

    reply(json(QJsonArray{memberRow(memberA, "2025-01-01T00:00:00Z")}));
    refuse();
    const QList<AiMember> members = test::finish(repo().aiMembers(workspace));
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members[0].worksInCount, 1);
}

TEST_F(AiMemberTest, FailedEmbeddedRosterFallsBackToThreePlainReads) {
    refuse("PGRST200", 400);
    reply(placementRows({memberB, memberA}));
    reply(json(QJsonArray{memberRow(memberA, "2025-01-01T00:00:00Z"), memberRow(memberB, "2025-01-02T00:00:00Z")}));
    reply(json(QJsonArray{QJsonObject{{u"id"_s, uuidUpper(memberB)}, {u"full_name"_s, u"Bo"_s}}}));
    const QList<AiMember> members = test::finish(repo().aiMembers(workspace));

    ASSERT_EQ(members.size(), 2);
    EXPECT_FALSE(members[0].profile.has_value());
    EXPECT_EQ(members[1].profile->fullName, u"Bo"_s);
    EXPECT_FALSE(members[1].home.has_value());
    EXPECT_EQ(members[1].worksInCount, 1);
    const QStringList sent = lines();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[1], u"GET ai_member_workspaces?select=ai_member_id&workspace_id=eq."_s + uuidUpper(workspace));
    EXPECT_EQ(sent[2], u"GET ai_members?select=*&profile_id=in.("_s + uuidUpper(memberB) + u","_s + uuidUpper(memberA) +
                           u")&order=created_at.asc.nullslast"_s);
    EXPECT_EQ(sent[3], u"GET profiles?select=*&id=in.("_s + uuidUpper(memberA) + u","_s + uuidUpper(memberB) + u")"_s);

    rc.transport->clear();
    refuse("PGRST200", 400);
    reply("[]");
    EXPECT_TRUE(test::finish(repo().aiMembers(workspace)).isEmpty());
    EXPECT_EQ(lines().size(), 2);  // a workspace without placements stops after one plain read

    rc.transport->clear();
    refuse("PGRST200", 400);
    refuse("42501", 403);
    EXPECT_EQ(test::failureOf(repo().aiMembers(workspace)).text(), u"[42501] refused"_s);
}

TEST_F(AiMemberTest, NewMemberTrimsNameAndRoleOnlyAndSendsMissingPicturesAsNull) {
    reply(json(uuidUpper(memberA)));
    const AiMemberDraft draft{.name = u" \n Ada \t"_s, .roleTitle = u"  Writer\n"_s, .instructions = u"  Be kind.  "_s,
                              .avatarRing = u" #FF0000 "_s};
    EXPECT_EQ(test::finish(repo().createAiMember(workspace, draft)), memberA);
    EXPECT_EQ(lines(), QStringList{u"POST rpc/create_ai_member"_s});
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject(),
              (QJsonObject{{u"p_workspace_id"_s, uuidUpper(workspace)},
                           {u"p_name"_s, u"Ada"_s},
                           {u"p_role_title"_s, u"Writer"_s},
                           {u"p_instructions"_s, u"  Be kind.  "_s},
                           {u"p_avatar_ring"_s, u" #FF0000 "_s},
                           {u"p_avatar_preset"_s, QJsonValue::Null},
                           {u"p_avatar_url"_s, QJsonValue::Null}}));
}

TEST_F(AiMemberTest, PatchesGoToTheProfileThenTheMember) {
    struct Case {
        const char* name;
        AiMemberPatch patch;
        std::optional<QJsonObject> profile;  // the body sent to profiles, when one is
        std::optional<QJsonObject> member;   // the body sent to ai_members, when one is
    };
    const std::vector<Case> cases{
        {"empty", {}, std::nullopt, std::nullopt},
        {"picture only", {.avatarUrl = PatchField<QString>::set(u"https://x/a.png"_s)},
         QJsonObject{{u"avatar_url"_s, u"https://x/a.png"_s}}, std::nullopt},
        {"pause only", {.isActive = false}, std::nullopt, QJsonObject{{u"is_active"_s, false}}},
        {"role is written twice", {.roleTitle = u" Editor "_s},
         QJsonObject{{u"headline"_s, u"Editor"_s}}, QJsonObject{{u"role_title"_s, u"Editor"_s}}},
        {"blank name", {.name = u"   "_s}, QJsonObject{{u"full_name"_s, u""_s}}, std::nullopt},
        {"cleared preset and picture",
         {.avatarPreset = PatchField<QString>::clear(), .avatarUrl = PatchField<QString>::clear()},
         QJsonObject{{u"avatar_url"_s, QJsonValue::Null}}, QJsonObject{{u"avatar_preset"_s, QJsonValue::Null}}},
        {"empty preset text", {.instructions = u" as typed "_s, .avatarPreset = PatchField<QString>::set(QString())},
         std::nullopt, QJsonObject{{u"instructions"_s, u" as typed "_s}, {u"avatar_preset"_s, u""_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        test::finish(repo().updateAiMember(memberA, c.patch));
        QStringList expected;
        if (c.profile) expected.append(u"PATCH profiles?id=eq."_s + uuidUpper(memberA));
        if (c.member) expected.append(u"PATCH ai_members?profile_id=eq."_s + uuidUpper(memberA));
        ASSERT_EQ(lines(), expected);
        if (c.profile) EXPECT_EQ(test::bodyOf(requests()[0]).toObject(), *c.profile);
        if (c.member) EXPECT_EQ(test::bodyOf(requests().back()).toObject(), *c.member);
    }

    rc.transport->clear();
    refuse();
    test::failureOf(repo().updateAiMember(memberA, {.roleTitle = u"Editor"_s}));
    EXPECT_EQ(lines().size(), 1);  // a refused profile leaves the member alone
}

TEST_F(AiMemberTest, ProceduresSendTheirIdsAsText) {
    reply(json(QJsonArray{QJsonObject{{u"workspace_id"_s, uuidUpper(workspace)}, {u"workspace_name"_s, u"Home"_s},
                                      {u"is_home"_s, true}, {u"works_here"_s, true}, {u"can_manage"_s, false}}}));
    EXPECT_TRUE(test::finish(repo().placements(memberA))[0].isHome);
    test::finish(repo().shareAiMember(memberA, workspace));
    test::finish(repo().unshareAiMember(memberA, workspace));
    test::finish(repo().deleteAiMember(memberA));
    EXPECT_EQ(lines(), (QStringList{u"POST rpc/list_ai_member_workspaces"_s, u"POST rpc/share_ai_member"_s,
                                    u"POST rpc/unshare_ai_member"_s, u"POST rpc/delete_ai_member"_s}));
    const QJsonObject both{{u"p_profile_id"_s, uuidUpper(memberA)}, {u"p_workspace_id"_s, uuidUpper(workspace)}};
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject(), (QJsonObject{{u"p_profile_id"_s, uuidUpper(memberA)}}));
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject(), both);
    EXPECT_EQ(test::bodyOf(requests()[2]).toObject(), both);
}

TEST_F(AiMemberTest, AvatarPathsKeepTheExtensionOrTakeJpg) {
    const struct {
        const char* file;
        const char* extension;
    } cases[] = {{"face.png", "png"}, {"Face.PNG", "PNG"}, {"/tmp/pics/face", "jpg"}, {"face.", "jpg"},
                 {"my.face.jpeg", "jpeg"}, {".hidden", "jpg"}};
    for (const auto& c : cases)
        EXPECT_EQ(SupabaseAiMemberRepository::avatarPath(user, memberA, QString::fromLatin1(c.file), 1740821400),
                  uuidUpper(user) + u"/ai/"_s + uuidUpper(memberA) + u"-1740821400."_s + QString::fromLatin1(c.extension))
            << c.file;
}

struct AiMemberSignedInTest : test::RepositoryHarness {
    test::SignedInClient signedIn{user, clock.now()};
    test::SignedInClient signedOut{std::nullopt, clock.now()};
};

TEST_F(AiMemberSignedInTest, AvatarGoesUnderTheUsersFolderAndComesBackAsItsPublicAddress) {
    signedIn.reply(R"({"Key":"avatars/x"})");
    const QString address = test::finish(signedIn.bundle.aiMembers->uploadAvatar(memberA, u"Me.PNG"_s, "bytes", u"image/png"_s));
    const QString path = uuidUpper(user) + u"/ai/"_s + uuidUpper(memberA) + u"-1740821400.PNG"_s;  // 09:30 on 1 March 2025
    EXPECT_EQ(address, u"https://project.example.co/storage/v1/object/public/avatars/"_s + path);
    ASSERT_EQ(signedIn.lines(), QStringList{u"POST storage:object/avatars/"_s + path});
    EXPECT_EQ(signedIn.requests()[0].header("x-upsert"), "true");
    EXPECT_EQ(signedIn.requests()[0].header("cache-control"), "max-age=3600");
    EXPECT_EQ(signedIn.requests()[0].header("Content-Type"), "image/png");

    EXPECT_EQ(test::failureOf(signedOut.bundle.aiMembers->uploadAvatar(memberA, u"a.png"_s, "x", u"image/png"_s)).kind(),
              AppError::Kind::notAuthenticated);
    EXPECT_TRUE(signedOut.requests().isEmpty());
}

TEST_F(AiMemberSignedInTest, ContextReadsEmptyAndSavesInTheSaversNameWhenThereIsOne) {
    reply("[]");
    const WorkspaceAiContext empty = test::finish(bundle.aiMembers->workspaceAiContext(workspace));
    EXPECT_EQ(empty, WorkspaceAiContext{.workspaceId = workspace});
    EXPECT_EQ(lines(), QStringList{u"GET workspace_ai_context?select=*&workspace_id=eq."_s + uuidUpper(workspace) + u"&limit=1"_s});

    const WorkspaceAiContext context{.workspaceId = workspace, .companyIdentity = u" We brew tea "_s,
                                     .updatedBy = memberB, .updatedAt = QDateTime(QDate(2020, 1, 1), QTime(), Qt::UTC)};
    const QByteArray stored = json(QJsonObject{{u"workspace_id"_s, uuidUpper(workspace)}, {u"company_identity"_s, u" We brew tea "_s}});
    for (test::SignedInClient* client : {&signedIn, &signedOut}) {
        client->reply(stored);
        EXPECT_EQ(test::finish(client->bundle.aiMembers->saveWorkspaceAiContext(context)).companyIdentity, u" We brew tea "_s);
        ASSERT_EQ(client->lines(), QStringList{u"POST workspace_ai_context?on_conflict=workspace_id&select=*"_s});
        EXPECT_EQ(client->requests()[0].header("Accept"), "application/vnd.pgrst.object+json");
    }
    const QJsonObject body = test::bodyOf(signedIn.requests()[0]).toObject();
    EXPECT_EQ(body.value(u"company_identity"_s), u" We brew tea "_s);
    EXPECT_EQ(body.value(u"updated_by"_s), uuidUpper(user));
    EXPECT_EQ(body.value(u"updated_at"_s), u"2025-03-01T09:30:00.250Z"_s);
    EXPECT_FALSE(test::bodyOf(signedOut.requests()[0]).toObject().contains(u"updated_by"_s));
}

}  // namespace
}  // namespace velmora
