#include <gtest/gtest.h>

#include "app/app_environment.h"
#include "app/session_store.h"
#include "backend/fake_realtime_socket.h"
#include "backend/functions_invoker.h"
#include "foundation/user_defaults.h"
#include "repositories_live/live_test_support.h"
#include "shell/app_sidebar.h"
#include "shell/main_window_view.h"
#include "shell/task_inspector.h"
#include "support/async_runner.h"
#include "sync/workspace_store.h"
#include "shell/window_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

// The owner of workspace A (with a project) who is a plain member of B.
struct MainWindowLive : test::LiveRepositories {
    test::Person other;
    QString otherWorkspace;
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppEnvironment> environment;
    TaskInspector inspector;
    test::FakeWindowSession session;

    void SetUp() override {
        LiveRepositories::SetUp();
        other = test::Person::signUp();
        otherWorkspace = createBackendWorkspace(other.user, u"Other"_s);
        test::addMember(other, otherWorkspace, owner);
        defaults = std::make_unique<UserDefaults>(dir.filePath(u"defaults.json"_s));
        owner.client->setRealtimeSocketFactory([] { return std::make_unique<test::FakeSocket>(); });
        AppEnvironmentOptions options;
        options.client = owner.client.get();
        options.defaults = defaults.get();
        options.makeSession = [](SupabaseClient& c) { return std::make_unique<SessionStore>(c, SessionStore::Services{}); };
        environment = std::make_unique<AppEnvironment>(owner.repos, std::make_shared<FunctionsInvoker>(*owner.client), options);
        session.user = owner.id();
    }
    void TearDown() override {
        environment.reset();
        LiveRepositories::TearDown();
    }

    Workspace workspaceA() const { return Workspace{.id = QUuid(workspace), .name = u"Test workspace"_s}; }
    Workspace workspaceB() const { return Workspace{.id = QUuid(otherWorkspace), .name = u"Other"_s}; }

    MainWindowContext context() { return test::windowContext(*environment, owner.repos, *defaults, inspector, session); }
};

TEST_F(MainWindowLive, ProjectsAndRoleLoadForTheCurrentWorkspace) {
    environment->workspace().setWorkspaces({workspaceA(), workspaceB()});
    environment->workspace().setCurrent(workspaceA());
    MainWindowModel model(context());
    test::finish(model.loadWorkspace());
    ASSERT_EQ(model.projects().size(), 1);
    EXPECT_EQ(model.projects().first().id, project);
    test::finish(model.loadMyRole());
    EXPECT_EQ(model.myRole(), MemberRole::owner);
    EXPECT_TRUE(model.showsReports());

    environment->workspace().setCurrent(workspaceB());
    test::finish(model.loadWorkspace());
    EXPECT_TRUE(model.projects().isEmpty());
    test::finish(model.loadMyRole());
    EXPECT_EQ(model.myRole(), MemberRole::member);
    EXPECT_FALSE(model.showsReports());

    // Not a member at all: the role reads as a member's.
    session.user = QUuid::createUuid();
    test::finish(model.loadMyRole());
    EXPECT_EQ(model.myRole(), MemberRole::member);
}

TEST_F(MainWindowLive, AWorkspaceSwitchReloadsBothAndMovesTheReportsRow) {
    environment->workspace().setWorkspaces({workspaceA(), workspaceB()});
    environment->workspace().setCurrent(workspaceA());
    MainWindowView view(context());
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(test::runUntil([&] { return view.sidebar()->rowFor(AppSection::reports) != nullptr; }));
    EXPECT_TRUE(test::runUntil([&] { return view.model().projects().size() == 1; }));

    environment->workspace().setCurrent(workspaceB());
    EXPECT_TRUE(test::runUntil([&] { return view.sidebar()->rowFor(AppSection::reports) == nullptr; }));
    EXPECT_TRUE(test::runUntil([&] { return view.model().projects().isEmpty() && view.model().myRole() == MemberRole::member; }));
    EXPECT_EQ(view.model().searchVM()->workspaceId, QUuid(otherWorkspace));
    view.hide();
}

}  // namespace
}  // namespace velmora
