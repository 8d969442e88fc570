// The capture rosters: freshness on the test clock, one load per workspace joined by every
// later caller, a cancelled waiter leaving its load to be stored, failed reads, the workspace
// list, and resolving a capture text against the workspace it names. The repositories are
// in-memory stand-ins whose reads can be held open (`gate`).
#include <gtest/gtest.h>

#include "capture/capture_rosters.h"
#include "capture_test_support.h"
#include "repositories/members_repository.h"
#include "repositories/project_repository.h"
#include "repositories/workspace_repository.h"
#include "support/async_runner.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QUuid home = test::id(1);
const QUuid ops = test::id(2);

Project project(int n, const QString& name, bool archived = false) {
    Project p;
    p.id = test::id(n);
    p.name = name;
    p.archived = archived;
    return p;
}

WorkspaceMember member(int n, std::optional<Profile> profile, std::optional<QString> nickname = {}) {
    WorkspaceMember m;
    m.userId = test::id(n);
    m.profile = std::move(profile);
    m.nickname = std::move(nickname);
    return m;
}

Profile profile(int n, const QString& name, MemberKind kind = MemberKind::human) {
    Profile p;
    p.id = test::id(n);
    p.fullName = name;
    p.email = name.toLower() + u"@x.io"_s;
    p.kind = kind;
    p.timezone = u"Europe/Rome"_s;
    return p;
}

// Reads wait on `gate` while `held` is set; `gate.advance(1ms)` lets them through.
struct Backend {
    TestClock gate;
    bool held = false;
    int memberReads = 0;
    int projectReads = 0;
    int workspaceReads = 0;
    bool membersFail = false;
    bool workspacesFail = false;
    QHash<QUuid, QList<WorkspaceMember>> members;
    QHash<QUuid, QList<Project>> projects;
    QList<Workspace> workspaces;

    QCoro::Task<void> pass() {
        if (held) co_await gate.sleepFor(1ms);
    }
};

struct FakeMembers final : MembersRepositoring {
    Backend& backend;
    explicit FakeMembers(Backend& b) : backend(b) {}
    QCoro::Task<QList<WorkspaceMember>> members(QUuid workspaceId) override {
        ++backend.memberReads;
        co_await backend.pass();
        if (backend.membersFail) throw std::runtime_error("members");
        co_return backend.members.value(workspaceId);
    }
    QCoro::Task<QList<Profile>> profiles(QList<QUuid>) override { co_return {}; }
    QCoro::Task<std::optional<QString>> setNickname(QString, QUuid, QUuid) override { co_return std::nullopt; }
};

struct FakeProjects final : ProjectRepositoring {
    Backend& backend;
    explicit FakeProjects(Backend& b) : backend(b) {}
    QCoro::Task<QList<Project>> projects(QUuid workspaceId) override {
        ++backend.projectReads;
        co_await backend.pass();
        co_return backend.projects.value(workspaceId);
    }
    QCoro::Task<QList<Project>> allProjects(QUuid) override { co_return {}; }
    QCoro::Task<QList<Project>> projectsInWorkspaces(QList<QUuid>) override { co_return {}; }
    QCoro::Task<Project> project(QUuid) override { co_return {}; }
    QCoro::Task<QList<Project>> projectsFromTemplate(QUuid) override { co_return {}; }
    QCoro::Task<Project> createProject(ProjectInsert) override { co_return {}; }
    QCoro::Task<Project> updateProject(ProjectUpdate, QUuid) override { co_return {}; }
    QCoro::Task<Project> setArchived(bool, QUuid) override { co_return {}; }
    QCoro::Task<Project> setCompleted(bool, QUuid) override { co_return {}; }
    QCoro::Task<void> deleteProject(QUuid) override { co_return; }
};

struct FakeWorkspaces final : WorkspaceRepositoring {
    Backend& backend;
    explicit FakeWorkspaces(Backend& b) : backend(b) {}
    QCoro::Task<QList<Workspace>> fetchMyWorkspaces() override {
        ++backend.workspaceReads;
        co_await backend.pass();
        if (backend.workspacesFail) throw std::runtime_error("workspaces");
        co_return backend.workspaces;
    }
    QCoro::Task<std::optional<QUuid>> fetchDefaultWorkspaceId(QUuid) override { co_return std::nullopt; }
    QCoro::Task<Workspace> createWorkspace(QString) override { co_return {}; }
    QCoro::Task<Workspace> createMemberWorkspace(QString, QUuid) override { co_return {}; }
    QCoro::Task<std::optional<MemberRole>> fetchRole(QUuid, QUuid) override { co_return std::nullopt; }
};

struct CaptureRostersTest : test::RomeCalendar {
    Backend backend;
    TestClock clock{QDateTime(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC)};
    CaptureRosters rosters{std::make_shared<FakeMembers>(backend), std::make_shared<FakeProjects>(backend),
                           std::make_shared<FakeWorkspaces>(backend), clock};

    void SetUp() override {
        backend.members[home] = {member(10, profile(10, u"Ann Lee"_s)), member(11, profile(11, u"Scout"_s, MemberKind::ai)),
                                 member(12, std::nullopt, u"Kit"_s)};
        backend.projects[home] = {project(20, u"Website"_s), project(21, u"Old site"_s, true)};
        backend.members[ops] = {member(13, profile(13, u"Otto Ops"_s))};
        backend.projects[ops] = {project(22, u"Pipeline"_s)};
        Workspace a;
        a.id = home;
        a.name = u"Home"_s;
        Workspace b;
        b.id = ops;
        b.name = u"Ops"_s;
        backend.workspaces = {a, b};
    }
    std::optional<CaptureRosters::Roster> roster(const QUuid& ws, bool force = false) {
        return test::finish(rosters.roster(ws, force));
    }
};

TEST_F(CaptureRostersTest, RowsBecomeParserMembers) {
    const auto loaded = roster(home);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->members.size(), 3);
    EXPECT_EQ(loaded->members[0], (MemberLite{test::id(10), u"Ann Lee"_s, u"ann lee@x.io"_s, MemberKind::human, std::nullopt,
                                              u"Europe/Rome"_s}));
    EXPECT_EQ(loaded->members[2], (MemberLite{test::id(12), std::nullopt, QString(), MemberKind::human, u"Kit"_s, std::nullopt}));
    EXPECT_EQ(loaded->aiMemberIds, QSet<QUuid>{test::id(11)});
    EXPECT_EQ(loaded->projectLites(), (QList<ProjectLite>{{test::id(20), u"Website"_s}}));

    backend.membersFail = true;
    const auto withoutMembers = roster(home, true);
    ASSERT_TRUE(withoutMembers);
    EXPECT_TRUE(withoutMembers->members.isEmpty());
    EXPECT_TRUE(withoutMembers->aiMemberIds.isEmpty());
    EXPECT_EQ(withoutMembers->projects.size(), 2);
}

TEST_F(CaptureRostersTest, FreshForLessThan120Seconds) {
    ASSERT_TRUE(roster(home));
    EXPECT_EQ(backend.projectReads, 1);
    clock.advance(119'900ms);
    ASSERT_TRUE(roster(home));
    EXPECT_EQ(backend.projectReads, 1);
    clock.advance(100ms);
    ASSERT_TRUE(roster(home));
    EXPECT_EQ(backend.projectReads, 2);
    EXPECT_EQ(backend.memberReads, 2);
    clock.set(clock.now().addSecs(-600));  // stored ahead of the clock: still fresh
    ASSERT_TRUE(roster(home));
    EXPECT_EQ(backend.projectReads, 2);
}

TEST_F(CaptureRostersTest, LaterCallersJoinTheRunningLoad) {
    backend.held = true;
    auto first = test::start(rosters.roster(home));
    auto forced = test::start(rosters.roster(home, true));
    test::drain();
    EXPECT_FALSE(first->done || forced->done);
    backend.gate.advance(1ms);
    test::drain();
    ASSERT_TRUE(first->done && forced->done);
    EXPECT_EQ(backend.projectReads, 1);
    EXPECT_EQ(first->value, forced->value);
    ASSERT_TRUE(*forced->value);
}

TEST_F(CaptureRostersTest, ACancelledWaiterLeavesTheLoadToBeStored) {
    backend.held = true;
    CancellationToken cancel;
    auto waiting = test::start(rosters.roster(home, false, cancel));
    test::drain();
    cancel.cancel();
    test::drain();
    ASSERT_TRUE(waiting->done);
    EXPECT_THROW(std::rethrow_exception(waiting->error), CancelledError);
    EXPECT_FALSE(rosters.cachedRoster(home));
    backend.gate.advance(1ms);
    test::drain();
    EXPECT_TRUE(rosters.cachedRoster(home));
    backend.held = false;
    ASSERT_TRUE(roster(home));
    EXPECT_EQ(backend.projectReads, 1);
}

TEST_F(CaptureRostersTest, ALoadWithoutProjectsKeepsTheOlderRoster) {
    const auto older = roster(home);
    ASSERT_TRUE(older);
    backend.projects[home].clear();
    backend.held = true;
    auto starter = test::start(rosters.roster(home, true));
    auto joiner = test::start(rosters.roster(home, true));
    backend.gate.advance(1ms);
    test::drain();
    ASSERT_TRUE(starter->done && joiner->done);
    EXPECT_EQ(*starter->value, older);
    EXPECT_EQ(*joiner->value, std::nullopt);
    EXPECT_EQ(rosters.cachedRoster(home), older);
    backend.held = false;
    ASSERT_TRUE(roster(ops));
    backend.projects[ops].clear();
    clock.advance(120s);
    EXPECT_TRUE(roster(ops));  // the older one, whatever its age
}

TEST_F(CaptureRostersTest, TheWorkspaceListIsReadUntilItHoldsOne) {
    CaptureRosters without{std::make_shared<FakeMembers>(backend), std::make_shared<FakeProjects>(backend), nullptr, clock};
    test::finish(without.loadWorkspaces());
    test::finish(without.loadWorkspaces());
    EXPECT_EQ(backend.workspaceReads, 0);

    backend.workspacesFail = true;
    test::finish(rosters.loadWorkspaces());
    EXPECT_TRUE(rosters.workspaces().isEmpty());
    backend.workspacesFail = false;
    backend.held = true;
    auto first = test::start(rosters.loadWorkspaces());
    auto second = test::start(rosters.loadWorkspaces());
    test::drain();
    EXPECT_FALSE(second->done);  // waits for the first
    backend.gate.advance(1ms);
    test::drain();
    ASSERT_TRUE(first->done && second->done);
    EXPECT_EQ(backend.workspaceReads, 2);
    EXPECT_EQ(rosters.workspaces(), (QList<WorkspaceLite>{{home, u"Home"_s}, {ops, u"Ops"_s}}));
    backend.held = false;
    test::finish(rosters.loadWorkspaces());
    EXPECT_EQ(backend.workspaceReads, 2);
}

TEST_F(CaptureRostersTest, ResolveReadsAgainstTheNamedWorkspaceAndRefreshesOnce) {
    const QDateTime now = test::wednesday();
    // Names the other workspace: read against its roster.
    const auto other = test::finish(rosters.resolve(u"fix the build %Ops"_s, home, now));
    EXPECT_EQ(other.workspaceId, ops);
    ASSERT_TRUE(other.roster);
    EXPECT_EQ(other.roster->members.first().userId, test::id(13));
    EXPECT_EQ(backend.projectReads, 2);  // home, then ops

    // A project nobody knows: one forced refresh, then the reading as it is.
    const auto unknown = test::finish(rosters.resolve(u"write copy #Nowhere"_s, home, now));
    EXPECT_EQ(unknown.workspaceId, home);
    EXPECT_EQ(backend.projectReads, 3);
    ASSERT_EQ(unknown.segments.size(), 1);
    EXPECT_FALSE(unknown.segments[0].project);

    // A known project, no mention: the cache is enough.
    const auto known = test::finish(rosters.resolve(u"write copy #Website"_s, home, now));
    EXPECT_EQ(backend.projectReads, 3);
    ASSERT_EQ(known.segments.size(), 1);
    ASSERT_TRUE(known.segments[0].project);
    EXPECT_EQ(known.segments[0].project->id, test::id(20));

    // Someone who joined since the load: the mention forces a refresh and finds them.
    backend.members[home].append(member(14, profile(14, u"Nora New"_s)));
    const auto joined = test::finish(rosters.resolve(u"call @Nora"_s, home, now));
    EXPECT_EQ(backend.projectReads, 4);
    ASSERT_EQ(joined.segments.size(), 1);
    ASSERT_EQ(joined.segments[0].assignees.size(), 1);
    EXPECT_EQ(joined.segments[0].assignees[0].userId, test::id(14));
}

}  // namespace
}  // namespace velmora
