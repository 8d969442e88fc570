#include <gtest/gtest.h>

#include "app/shell_test_support.h"
#include "shell/team_chat_construction.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }

struct TeamChatConstructionTest : ::testing::Test {
    test::ShellFixture shell;
    ChatSounds sounds;
    std::unique_ptr<TeamChatStore> store = makeWindowTeamChat(
        {.client = &shell.client, .repositories = Repositories::on(shell.client), .idleSeconds = [] { return 12.5; },
         .sounds = &sounds});
    TeamCallSession& calls() { return *store->calls; }
};

TEST_F(TeamChatConstructionTest, TheStoreStartsClosedAndUnboundWithItsSession) {
    EXPECT_FALSE(store->isOpen());
    EXPECT_FALSE(store->userId());
    EXPECT_FALSE(store->workspaceId());
    EXPECT_TRUE(store->collaborators.repository);
    EXPECT_EQ(store->collaborators.client, &shell.client);
    EXPECT_FALSE(store->inFocus());
    EXPECT_EQ(store->idleSeconds(), 12.5);
    ASSERT_TRUE(store->calls);
    EXPECT_EQ(store->calls->parent(), store.get());
    EXPECT_EQ(calls().repository, store->collaborators.repository);
    EXPECT_EQ(calls().ringFor, std::chrono::seconds(45));
    EXPECT_FALSE(calls().card);
    EXPECT_TRUE(calls().strangers.isEmpty());
    EXPECT_TRUE(calls().settled.isEmpty());
}

TEST_F(TeamChatConstructionTest, TheSessionLooksIntoTheStoreAndAnswersEmptyOnceItIsGone) {
    test::run(store->configure(id(1), id(2)));
    WorkspaceMember ann;
    ann.userId = id(3);
    Profile profile;
    profile.id = id(3);
    profile.fullName = u"Ann"_s;
    ann.profile = profile;
    store->people = {ann};
    TeamChannel general{.id = id(10), .workspaceId = id(2), .kind = u"channel"_s, .name = u"general"_s};
    TeamChannel direct{.id = id(11), .workspaceId = id(2), .kind = u"direct"_s, .name = u"Ann"_s};
    store->channels = {general, direct};

    EXPECT_EQ(calls().userId()(), id(1));
    EXPECT_EQ(calls().workspaceId()(), id(2));
    ASSERT_TRUE(calls().known()(id(3)));
    EXPECT_EQ(calls().known()(id(3))->fullName, u"Ann"_s);
    EXPECT_FALSE(calls().known()(id(4)));
    EXPECT_EQ(calls().channelName()(id(10)), u"general"_s);
    EXPECT_FALSE(calls().channelName()(id(11)));  // a direct room is named after its person
    EXPECT_FALSE(calls().channelName()(id(12)));

    // A session that outlives its store (the window closed during a ring).
    TeamCallSession* session = store->calls;
    session->setParent(nullptr);
    std::unique_ptr<TeamCallSession> kept(session);
    store.reset();
    EXPECT_FALSE(kept->userId()());
    EXPECT_FALSE(kept->workspaceId()());
    EXPECT_FALSE(kept->known()(id(3)));
    EXPECT_FALSE(kept->channelName()(id(10)));
    EXPECT_TRUE(kept->admit()(TeamCall{}));
}

TEST_F(TeamChatConstructionTest, TapAndHushUseTheChatSounds) {
    calls().tap()();
    EXPECT_EQ(sounds.taps(), 1);
    EXPECT_TRUE(sounds.isRinging());
    calls().hush()();
    calls().hush()();  // nothing left to stop
    EXPECT_FALSE(sounds.isRinging());
}

TEST_F(TeamChatConstructionTest, TheSessionFetchesAStrangersFirstProfileAndNothingOnFailure) {
    shell.transport->enqueue(200, R"([{"id":"00000000-0000-4000-8000-000000000005","full_name":"Bo"}])");
    const std::optional<Profile> found = test::finish(calls().fetchProfile(id(5)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fullName, u"Bo"_s);
    EXPECT_TRUE(shell.transport->requests().last().url.path().endsWith(u"/profiles"_s));
    shell.transport->enqueue(500, R"({"message":"down"})");
    EXPECT_FALSE(test::finish(calls().fetchProfile(id(5))));
}

TEST_F(TeamChatConstructionTest, EveryHookAssignmentNotifies) {
    int notes = 0;
    QObject::connect(&calls(), &TeamCallSession::hooksChanged, [&] { ++notes; });
    calls().setHush([] {});
    calls().setAdmit([](const TeamCall&) { return false; });
    EXPECT_EQ(notes, 2);
}

}  // namespace
}  // namespace velmora
