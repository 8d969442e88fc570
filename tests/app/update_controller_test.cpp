#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/update_controller.h"
#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "foundation/clock.h"
#include "foundation/user_defaults.h"
#include "support/async_runner.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class UpdateControllerTest : public ::testing::Test {
protected:
    std::unique_ptr<UpdateController> make() {
        // An updater over an empty folder: installs fail their checks, which is all these tests need.
        auto updater = std::make_unique<SoftwareUpdater>(
            SoftwareUpdater::Config{QUrl(u"https://updates.example/feed"_s), QByteArray(32, 'k'), u"0.1.0"_s,
                                    dir.filePath(u"downloads"_s), dir.filePath(u"install"_s)},
            transport);
        return std::make_unique<UpdateController>(defaults, nullptr, std::move(updater));
    }
    SoftwareUpdater::Ready ready(const QString& version, const QString& notes = {}) {
        AppcastItem item;
        item.version = version;
        item.description = notes;
        return {item, dir.filePath(u"none.tar.gz"_s)};
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    TestClock clock;
    ScopedClock scoped{clock};
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
};

TEST_F(UpdateControllerTest, JustUpdatedOnlyWhenTheVersionChanged) {
    EXPECT_EQ(make()->justUpdated(), std::nullopt);
    EXPECT_EQ(defaults.string(u"updates.lastLaunchedVersion"_s), UpdateController::appVersion());
    defaults.setValue(u"updates.readySince"_s, QVariantMap{{u"9.9"_s, clock.now()}});
    EXPECT_EQ(make()->justUpdated(), std::nullopt);
    EXPECT_TRUE(defaults.value(u"updates.readySince"_s).isValid());

    defaults.setValue(u"updates.lastLaunchedVersion"_s, u"0.0.1"_s);
    defaults.setValue(u"updates.notes."_s + UpdateController::appVersion(), QStringList{u"Faster"_s});
    EXPECT_EQ(make()->justUpdated(), (JustUpdated{UpdateController::appVersion(), {u"Faster"_s}}));
    EXPECT_FALSE(defaults.value(u"updates.readySince"_s).isValid());
}

TEST_F(UpdateControllerTest, ReadyKeepsTheFirstDateOfAVersion) {
    auto updates = make();
    updates->updateReady(ready(u"2.0"_s, u"<ul><li>One</li></ul>"_s));
    const QDateTime first = clock.now();
    EXPECT_EQ(defaults.stringArray(u"updates.notes.2.0"_s), QStringList{u"One"_s});
    EXPECT_EQ(updates->pending()->notes, QStringList{u"One"_s});
    clock.advance(1h);
    updates->updateReady(ready(u"2.0"_s));
    ASSERT_TRUE(updates->pending());
    EXPECT_EQ(updates->pending()->since, first);
    clock.advance(1h);
    updates->updateReady(ready(u"2.1"_s));
    EXPECT_EQ(updates->pending()->since, clock.now());
    EXPECT_EQ(defaults.value(u"updates.readySince"_s).toMap().keys(), QStringList{u"2.1"_s});
}

TEST_F(UpdateControllerTest, InstallsAfterAnIdleHourAtTheNextCheckOnly) {
    auto updates = make();
    double idle = 7200;
    bool busy = true;
    updates->idleSeconds = [&] { return idle; };
    updates->isBusy = [&] { return busy; };
    updates->updateReady(ready(u"2.0"_s));
    EXPECT_TRUE(updates->pending());  // not at once
    clock.advance(300s);
    EXPECT_TRUE(updates->pending());  // busy
    busy = false;
    idle = 100;
    clock.advance(300s);
    EXPECT_TRUE(updates->pending());  // not away long enough
    idle = 3600;
    clock.advance(299s);
    EXPECT_TRUE(updates->pending());
    clock.advance(1s);
    EXPECT_FALSE(updates->pending());  // the install ran (and failed its checks here)
}

TEST(UpdateControllerNotes, ReleaseNotesAndConfiguration) {
    EXPECT_EQ(UpdateController::releaseNotes(
                  u"<UL><LI class=\"x\">Fast <b>sync</b>\n  now</LI><li><br/></li><li>&amp;lt; &amp; &quot;q&quot;</li></UL>"_s),
              (QStringList{u"Fast sync now"_s, u"&lt; & \"q\""_s}));
    EXPECT_TRUE(UpdateController::releaseNotes({}).isEmpty());
    EXPECT_TRUE(UpdateController::isConfigured(u"https://u/feed"_s, u"a2V5"_s));
    EXPECT_FALSE(UpdateController::isConfigured(u"https://u/feed"_s, u"$(UPDATE_KEY)"_s));
    EXPECT_FALSE(UpdateController::isConfigured(u""_s, u"a2V5"_s));
    EXPECT_FALSE(UpdateController::isConfigured(u"https://u/feed"_s, u""_s));
    EXPECT_EQ(UpdateController::appVersion(), u"0.1.0"_s);
}

TEST_F(UpdateControllerTest, VersionReportAnswers) {
    auto client_transport = std::make_shared<RecordingTransport>();
    SupabaseClient client{BackendConfig{QUrl(u"http://127.0.0.1:9"_s), u"anon"_s}, client_transport};
    auto updates = make();
    struct Case {
        QByteArray answer;
        std::optional<QString> below;
    };
    const std::vector<Case> cases{
        {R"({"supported": false, "minimum_version": "2.4.0"})", u"2.4.0"_s},
        {R"({"minimum_version": "3.0.0"})", u"2.4.0"_s},  // unreadable: unchanged
        {R"({"supported": true, "minimum_version": "2.4.0"})", std::nullopt},
        {R"({"supported": false, "minimum_version": null})", std::nullopt},
    };
    for (const Case& c : cases) {
        client_transport->enqueue(200, c.answer, {{"Content-Type", "application/json"}});
        test::run(updates->reportClientVersion(client));
        EXPECT_EQ(updates->unsupportedBelow(), c.below) << c.answer.constData();
    }
    EXPECT_TRUE(client_transport->last().url.path().endsWith(u"/rpc/report_client_version"_s));
    EXPECT_EQ(client_transport->last().body, R"({"p_build":null,"p_platform":"linux","p_version":"0.1.0"})");
}

}  // namespace
}  // namespace velmora
