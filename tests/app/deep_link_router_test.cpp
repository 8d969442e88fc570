#include <QVariant>

#include <gtest/gtest.h>

#include "app/deep_link_router.h"
#include "app/neighbours/capture_services.h"
#include "app/neighbours/shell_services.h"
#include "bridge/widget_snapshot.h"
#include "foundation/clock.h"
#include "foundation/notification_center.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid kTask(u"8f3c2a1e-1234-4abc-9def-0123456789ab"_s);
const QUuid kOther(u"11111111-2222-4333-8444-555555555555"_s);

// Records what a link did: window shows, posted notifications, focus requests, opened links.
class DeepLinkRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        NotificationCenter::defaultCenter().observe({}, &context, [this](const Notification& n) {
            if (n.name == notifications::velmoraGoToSection || n.name == notifications::velmoraOpenTeamRoom)
                posted.append({n.name, n.object});
        });
        IntentRequests::shared().setOnStartFocus([this](QUuid id) { focused.append(id); });
        targets.snapshot = [this] { return snapshot; };
        targets.showWindow = [this] { ++shows; };
        targets.openLink = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        targets.capture = &capture;
    }
    void TearDown() override { IntentRequests::shared().setOnStartFocus({}); }
    void open(const QString& url) { DeepLinkRouter::open(QUrl(url), targets); }
    WidgetSnapshot::Block block(int fromMinutes, int toMinutes, QUuid taskId) const {
        WidgetSnapshot::Block b;
        b.id = QUuid::createUuid();
        b.taskId = taskId;
        b.start = clock.now().addSecs(fromMinutes * 60);
        b.end = clock.now().addSecs(toMinutes * 60);
        return b;
    }

    QObject context;
    TestClock clock;
    ScopedClock scoped{clock};
    WidgetSnapshot snapshot = WidgetSnapshot::signedOut(clock.now());
    CapturePanelController capture;
    DeepLinkRouter::Targets targets;
    int shows = 0;
    QList<std::pair<QString, QVariant>> posted;
    QList<QUuid> focused;
    QList<QUrl> opened;
};

TEST(DeepLinkRouterSections, NamesAndProjects) {
    const std::vector<std::pair<QString, std::optional<AppSection>>> cases{
        {u"home"_s, AppSection::dashboard},       {u"dashboard"_s, AppSection::dashboard},
        {u"today"_s, AppSection::calendar},       {u"booking"_s, AppSection::scheduling},
        {u"calls"_s, AppSection::meetings},       {u"profile"_s, AppSection::profile},
        {u"automations"_s, std::nullopt},         {u"workspacesettings"_s, std::nullopt},
        {u"8f3c2a1e-1234-4abc-9def-0123456789ab"_s, AppSection::project(kTask)},
        {u"Inbox"_s, std::nullopt},
    };
    for (const auto& [name, section] : cases) EXPECT_EQ(DeepLinkRouter::section(name), section) << name.toStdString();
}

TEST_F(DeepLinkRouterTest, SectionAndRoomLinksShowTheWindowAndPost) {
    open(u"velmora://section/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s);
    open(u"velmora://section/automations"_s);
    open(u"velmora://room/11111111-2222-4333-8444-555555555555"_s);
    EXPECT_EQ(shows, 3);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].first, notifications::velmoraGoToSection);
    EXPECT_EQ(posted[0].second.value<AppSection>(), AppSection::project(kTask));
    EXPECT_EQ(posted[1].first, notifications::velmoraOpenTeamRoom);
    EXPECT_EQ(posted[1].second.value<QUuid>(), kOther);
}

TEST_F(DeepLinkRouterTest, FocusChoosesTheLinkedThenTheRunningThenTheFirstOpenTask) {
    snapshot.blocks = {block(-10, 20, kOther)};
    open(u"velmora://focus/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s);
    open(u"velmora://focus"_s);
    snapshot.blocks = {block(10, 20, kOther)};
    WidgetSnapshot::Item done, todo;
    done.id = kOther;
    done.isDone = true;
    todo.id = kTask;
    snapshot.items = {done, todo};
    open(u"velmora://focus"_s);
    snapshot.items = {done};
    open(u"velmora://focus"_s);
    EXPECT_EQ(focused, (QList<QUuid>{kTask, kOther, kTask}));
    EXPECT_EQ(shows, 4);
}

TEST_F(DeepLinkRouterTest, CaptureTogglesWithoutTheWindow) {
    capture.bindWorkspace(QUuid::createUuid(), std::nullopt);
    open(u"velmora://capture"_s);
    EXPECT_TRUE(capture.isPanelVisible());
    open(u"velmora://capture"_s);
    EXPECT_FALSE(capture.isPanelVisible());
    EXPECT_EQ(shows, 0);
}

TEST_F(DeepLinkRouterTest, JoinOpensOnlyWebLinksElseGoesToTheCalendar) {
    WidgetSnapshot::Call call;
    call.joinUrl = QUrl(u"https://meet.example/abc"_s);
    snapshot.nextCall = call;
    open(u"velmora://call"_s);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://meet.example/abc"_s)});
    EXPECT_EQ(shows, 0);

    for (const QString& join : {u"file:///etc/passwd"_s, u"smb://share/x"_s}) {
        snapshot.nextCall->joinUrl = QUrl(join);
        open(u"velmora://call"_s);
    }
    snapshot.nextCall.reset();
    open(u"velmora://call"_s);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(shows, 3);
    ASSERT_EQ(posted.size(), 3);
    for (const auto& [name, object] : posted) EXPECT_EQ(object.value<AppSection>(), AppSection::calendar);
}

TEST_F(DeepLinkRouterTest, ForeignLinksOnlyLog) {
    open(u"https://velmora.example/task/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s);
    open(u"velmora://auth-callback?code=1"_s);
    EXPECT_EQ(shows, 0);
    EXPECT_TRUE(posted.isEmpty());
}

}  // namespace
}  // namespace velmora
