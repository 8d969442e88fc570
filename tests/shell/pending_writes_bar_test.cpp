// The offline strip: what it says for each reach and queue length, and that the widget follows
// the queue and the network as they change.
#include <gtest/gtest.h>

#include <stdexcept>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "foundation/clock.h"
#include "repositories/repositories.h"
#include "shell/pending_writes_bar.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"
#include "sync/pending_writes_rig.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using Reach = NetworkMonitor::Reach;
using Content = PendingWritesBar::Content;

TEST(PendingWritesBar, SaysWhatWaitsForEachReach) {
    const struct {
        Reach reach;
        qint64 count;
        std::optional<Content> content;
    } cases[] = {
        {Reach::online, 0, std::nullopt},
        {Reach::slow, 0, std::nullopt},
        {Reach::offline, 0, Content{u"wifi.slash"_s, u"Offline"_s}},
        {Reach::offline, 1, Content{u"wifi.slash"_s, u"Offline. 1 change waiting."_s}},
        {Reach::offline, 3, Content{u"wifi.slash"_s, u"Offline. 3 changes waiting."_s}},
        {Reach::slow, 1, Content{u"wifi.exclamationmark"_s, u"Slow connection. 1 change waiting."_s}},
        {Reach::slow, 12, Content{u"wifi.exclamationmark"_s, u"Slow connection. 12 changes waiting."_s}},
        {Reach::online, 1, Content{u"arrow.up.circle"_s, u"Sending 1 change\u2026"_s}},
        {Reach::online, 2, Content{u"arrow.up.circle"_s, u"Sending 2 changes\u2026"_s}},
    };
    for (const auto& c : cases) {
        const std::optional<Content> content = PendingWritesBar::contentFor(c.reach, c.count);
        EXPECT_EQ(content, c.content) << int(c.reach) << " " << c.count << " " << (content ? content->text.toStdString() : "hidden");
    }
}

TEST(PendingWritesBar, FollowsTheQueueAndTheNetwork) {
    TestClock clock;
    ScopedClock scopedClock{clock};
    auto transport = std::make_shared<RecordingTransport>();
    SupabaseClient client{BackendConfig{QUrl(u"https://project.example.co"_s), u"anon.key"_s}, transport};
    Repositories::setCurrent(Repositories::on(client));
    {
        test::PendingWritesRig rig{client, {}, u"127.0.0.1"_s};  // the path stays up until the test says otherwise
        QWidget window;
        auto* bar = new PendingWritesBar(rig.service, rig.monitor, 12, &window);
        window.show();
        test::finish(rig.service.bind(QUuid::createUuid()));
        EXPECT_FALSE(bar->isVisible()) << "nothing waits on a working network";

        rig.monitor.applyPath(false);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->content()->text, u"Offline"_s);

        const auto offline = std::make_exception_ptr(AppError::network(std::make_exception_ptr(std::runtime_error("down"))));
        for (int n = 0; n < 3; ++n)
            test::finish(rig.service.holdIfOffline(Mutation::deleteBlock(QUuid::createUuid()), offline));
        EXPECT_EQ(bar->content()->text, u"Offline. 3 changes waiting."_s);

        rig.monitor.applyPath(true);
        EXPECT_EQ(bar->content()->text, u"Sending 3 changes\u2026"_s);
        rig.monitor.setStalling(true);
        EXPECT_EQ(bar->content()->text, u"Slow connection. 3 changes waiting."_s);
        EXPECT_EQ(bar->content()->symbol, u"wifi.exclamationmark"_s);

        test::finish(rig.service.bind(std::nullopt));  // the queue leaves with its user
        EXPECT_FALSE(bar->isVisible());
    }
    Repositories::resetCurrent();
}

}  // namespace
}  // namespace velmora
