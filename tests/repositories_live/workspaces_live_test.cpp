// Workspaces, their settings, members and invitations against the local backend: the list
// through its cache and snapshot, creation, roles, and who may invite and approve.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"
#include "stores/my_workspaces.h"
#include "stores/snapshot_cache.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct WorkspacesLive : test::LiveRepositories {
    QTemporaryDir dir;
    SnapshotCache snapshots{dir.filePath(u"Snapshots"_s)};

    QUuid workspaceId() const { return QUuid(workspace); }
    static QList<QString> names(const QList<Workspace>& list) {
        QList<QString> out;
        for (const Workspace& w : list) out.append(w.name);
        return out;
    }
};

TEST_F(WorkspacesLive, TheListComesFromTheBackendThenMemoryThenTheSnapshot) {
    MyWorkspaces cache{&snapshots};
    SupabaseWorkspaceRepository repository(*owner.client, &cache);
    EXPECT_EQ(names(test::finish(repository.fetchMyWorkspaces())), QList<QString>{u"Test workspace"_s});

    // Creating invalidates: the next listing asks the backend again, oldest first.
    const Workspace created = test::finish(repository.createWorkspace(u"  Second  "_s));
    EXPECT_EQ(created.name, u"Second"_s);
    EXPECT_TRUE(created.slug.value_or(QString()).startsWith(u"second-"_s));
    EXPECT_EQ(names(test::finish(repository.fetchMyWorkspaces())), (QList<QString>{u"Test workspace"_s, u"Second"_s}));
    ASSERT_TRUE(test::runUntil([&] {
        return test::finish(snapshots.load<QList<Workspace>>(SnapshotCache::Kind::workspaces, owner.id())).value_or(QList<Workspace>()).size() == 2;
    }));

    // After a restart the snapshot answers at once and one refresh brings what changed meanwhile.
    test::createBackendWorkspace(owner.user, u"Third"_s);
    MyWorkspaces restarted{&snapshots};
    SupabaseWorkspaceRepository again(*owner.client, &restarted);
    EXPECT_EQ(test::finish(again.fetchMyWorkspaces()).size(), 2);
    ASSERT_TRUE(test::runUntil([&] { return restarted.known() && restarted.known()->size() == 3; }));
    EXPECT_EQ(test::finish(again.fetchMyWorkspaces()).size(), 3);

    // A member workspace: the caller owns it and the source's people come along.
    const test::Person member = test::Person::signUp();
    test::addBackendMember(owner.user, workspace, member.user);
    const Workspace copy = test::finish(repository.createMemberWorkspace(u"Copy"_s, workspaceId()));
    EXPECT_EQ(test::finish(repository.fetchRole(copy.id, owner.id())), MemberRole::owner);
    EXPECT_EQ(test::finish(repository.fetchRole(copy.id, member.id())), MemberRole::member);
    EXPECT_FALSE(test::finish(repository.fetchRole(copy.id, test::Person::signUp().id())));
    EXPECT_EQ(test::finish(repository.fetchDefaultWorkspaceId(owner.id())), workspaceId());
    // A procedure refusal is no fallback for member workspaces.
    test::failureOf(repository.createMemberWorkspace(u"   "_s, workspaceId()));
}

TEST_F(WorkspacesLive, OnlyManagersInviteStraightInAndNobodyWritesInSomeoneElsesName) {
    WorkspaceSettingsRepositoring& settings = *owner.repos.workspaceSettings;
    const test::Person member = test::Person::signUp();
    test::addBackendMember(owner.user, workspace, member.user);
    WorkspaceSettingsRepositoring& asMember = *member.repos.workspaceSettings;

    // The owner's invitation is approved at once, in the owner's name.
    const Invitation byOwner =
        test::finish(settings.invite(u"Guest.One@Example.COM"_s, MemberRole::member, workspaceId(), owner.id(), MemberRole::owner));
    EXPECT_EQ(byOwner.status, InvitationStatus::approved);
    EXPECT_EQ(byOwner.email, u"guest.one@example.com"_s);

    // A member's waits for approval; a member claiming a manager's role is refused, and so is an
    // invitation in someone else's name.
    const Invitation byMember =
        test::finish(asMember.invite(u"guest.two@example.com"_s, MemberRole::member, workspaceId(), member.id(), MemberRole::member));
    EXPECT_EQ(byMember.status, InvitationStatus::pendingApproval);
    test::failureOf(asMember.invite(u"guest.three@example.com"_s, MemberRole::member, workspaceId(), member.id(), MemberRole::admin));
    test::failureOf(asMember.invite(u"guest.four@example.com"_s, MemberRole::member, workspaceId(), owner.id(), std::nullopt));

    // Approving is for managers.
    test::failureOf(asMember.approveInvitation(byMember.id));
    EXPECT_EQ(test::finish(settings.approveInvitation(byMember.id)).status, InvitationStatus::approved);

    const QList<Invitation> open = test::finish(settings.fetchUnacceptedInvitations(workspaceId()));
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0].id, byMember.id) << "newest first";
    test::finish(settings.rejectInvitation(byOwner.id));
    test::finish(settings.deleteInvitation(byOwner.id));
    EXPECT_EQ(test::finish(settings.fetchUnacceptedInvitations(workspaceId())).size(), 1);
    EXPECT_TRUE(test::finish(test::Person::signUp().repos.workspaceSettings->fetchUnacceptedInvitations(workspaceId())).isEmpty());
}

TEST_F(WorkspacesLive, SettingsMembersAndNicknames) {
    WorkspaceSettingsRepositoring& settings = *owner.repos.workspaceSettings;
    WorkspaceSettingsDraft draft{.name = u"Renamed"_s, .meetingBotName = u"  "_s, .meetingBotAnnounceMessage = u"Hi all"_s};
    Workspace saved = test::finish(settings.updateSettings(draft, workspaceId()));
    EXPECT_EQ(saved.meetingBotName, u"Velmora Notetaker"_s);
    const std::optional<QString> slug = saved.slug;
    draft.meetingBotAnnounceMessage.reset();
    saved = test::finish(settings.updateSettings(draft, workspaceId()));
    EXPECT_FALSE(saved.meetingBotAnnounceMessage) << "no message clears the stored one";
    EXPECT_EQ(saved.slug, slug) << "no slug leaves it alone";

    const test::Person member = test::Person::signUp();
    test::addBackendMember(owner.user, workspace, member.user);
    QList<WorkspaceMember> members = test::finish(owner.repos.members->members(workspaceId()));
    ASSERT_EQ(members.size(), 2);
    const auto row = std::find_if(members.begin(), members.end(), [&](const WorkspaceMember& m) { return m.userId == member.id(); });
    ASSERT_NE(row, members.end());
    EXPECT_TRUE(row->profile);
    test::finish(settings.setNotetakerAutoJoin(NotetakerAutoJoin::never, row->id));
    test::finish(settings.setMemberRole(MemberRole::pm, row->id));
    EXPECT_EQ(test::finish(owner.repos.members->setNickname(u"  Ace\t"_s, member.id(), workspaceId())), u"Ace"_s);
    members = test::finish(SupabaseMembersRepository(*owner.client).membersFallback(workspaceId()));
    const auto updated = std::find_if(members.begin(), members.end(), [&](const WorkspaceMember& m) { return m.userId == member.id(); });
    EXPECT_EQ(updated->role, MemberRole::pm);
    EXPECT_EQ(updated->notetakerAutoJoin, NotetakerAutoJoin::never);
    EXPECT_EQ(updated->nickname, u"Ace"_s);
    EXPECT_TRUE(updated->profile);

    test::finish(settings.removeMember(updated->id));
    EXPECT_EQ(test::finish(owner.repos.members->members(workspaceId())).size(), 1);
    EXPECT_TRUE(test::finish(test::Person::signUp().repos.members->members(workspaceId())).isEmpty()) << "outsiders see nobody";
}

}  // namespace
}  // namespace velmora
