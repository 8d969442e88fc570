#include "app/capture_coordinator.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include "app/neighbours/capture_services.h"
#include "capture/quick_key_choice.h"
#include "foundation/clock.h"
#include "foundation/user_defaults.h"
#include "platform/hot_key_backend.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Grabs nothing; answers each registration with the status the test chose.
class FakeHotKeyBackend final : public HotKeyBackend {
public:
    int status = ok;
    QList<std::pair<std::uint32_t, std::uint32_t>> registered;  // key code, modifiers
    bool isAvailable() const override { return true; }
    QString unavailableReason() const override { return {}; }
    int registerKey(std::uint32_t, std::uint32_t keyCode, std::uint32_t modifiers) override {
        registered.append({keyCode, modifiers});
        return status;
    }
    void unregisterKey(std::uint32_t) override {}
};

struct CaptureFixture {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    TestClock clock;
    ScopedClock scopedClock{clock};
    FakeHotKeyBackend backend;
    CaptureCoordinator capture{&backend, &clock, &defaults};
    int activations = 0;  // presses the coach card took (dayFirst answers true)
    int listenStarts = 0;
    int listenEnds = 0;

    explicit CaptureFixture(bool listens) {
        defaults.setValue(QStringLiteral("focus.quickKey"), true);
        capture.setDayFirst([this] {
            ++activations;
            return true;
        });
        capture.setListenFirst([this, listens] {
            ++listenStarts;
            return listens;
        });
        capture.setListenEnd([this] { ++listenEnds; });
    }
};

TEST(CaptureCoordinatorTest, HoldThresholdDecidesBetweenPressAndListening) {
    struct Case {
        const char* name;
        std::chrono::milliseconds hold;
        bool listens;
        int activations, listenStarts, listenEnds;
    };
    const std::vector<Case> cases{
        {"short press activates", 349ms, true, 1, 0, 0},
        {"hold listens until release", 350ms, true, 0, 1, 1},
        {"long hold listens", 2000ms, true, 0, 1, 1},
        {"hold without listening acts as a press", 350ms, false, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureFixture f(c.listens);
        f.capture.keyDown();
        f.clock.advance(c.hold);
        EXPECT_EQ(f.capture.isListening(), c.listenStarts > 0 && c.listens);
        f.capture.keyUp();
        EXPECT_EQ(f.activations, c.activations);
        EXPECT_EQ(f.listenStarts, c.listenStarts);
        EXPECT_EQ(f.listenEnds, c.listenEnds);
        EXPECT_FALSE(f.capture.quickKeyDown());
        EXPECT_FALSE(f.capture.isListening());
        EXPECT_FALSE(f.capture.hasHoldTimer());
    }
}

TEST(CaptureCoordinatorTest, RepeatsAndStrayReleasesStartNoSecondGesture) {
    CaptureFixture f(true);
    f.capture.keyUp();  // no gesture in progress
    EXPECT_EQ(f.activations, 0);

    f.capture.keyDown();
    f.clock.advance(200ms);
    f.capture.keyDown();  // a repeat, or the other key: the timer is not restarted
    f.clock.advance(150ms);
    EXPECT_EQ(f.listenStarts, 1);
    f.capture.keyUp();
    f.capture.keyUp();  // the other key's later release
    EXPECT_EQ(f.listenEnds, 1);
    EXPECT_EQ(f.activations, 0);
}

TEST(CaptureCoordinatorTest, ReleaseBeforeTheThresholdCancelsTheTimer) {
    CaptureFixture f(true);
    f.capture.keyDown();
    f.clock.advance(100ms);
    f.capture.keyUp();
    f.clock.advance(1000ms);
    EXPECT_EQ(f.listenStarts, 0);
    EXPECT_EQ(f.activations, 1);
    EXPECT_EQ(f.clock.sleeperCount(), 0);
}

TEST(CaptureCoordinatorTest, WithoutCoachAPressTogglesThePanelOnlyWhenReady) {
    CaptureFixture f(false);
    f.capture.setDayFirst({});
    f.capture.activate();
    EXPECT_EQ(f.capture.controller().panel(), nullptr);  // no view model yet

    f.capture.bind(QUuid::createUuid(), QUuid::createUuid());
    f.capture.activate();
    ASSERT_NE(f.capture.controller().panel(), nullptr);
    EXPECT_TRUE(f.capture.controller().isPanelVisible());
    f.capture.activate();
    EXPECT_FALSE(f.capture.controller().isPanelVisible());
}

TEST(CaptureCoordinatorTest, FirstReadyBindRegistersBothKeysOnce) {
    CaptureFixture f(false);
    f.capture.bind(std::nullopt, std::nullopt);
    EXPECT_FALSE(f.capture.isReady());
    EXPECT_TRUE(f.backend.registered.isEmpty());

    f.capture.bind(QUuid::createUuid(), QUuid::createUuid());
    EXPECT_TRUE(f.capture.isReady());
    EXPECT_TRUE(f.capture.hotKeyRegistered());
    EXPECT_TRUE(f.capture.quickKeyRegistered());
    const QList<std::pair<std::uint32_t, std::uint32_t>> expected{{32u, 0x0900u}, {49u, 0x1000u}};
    EXPECT_EQ(f.backend.registered.mid(0, 2), expected);

    // Signing out keeps the keys; signing in again registers nothing more.
    const qsizetype registrations = f.backend.registered.size();
    f.capture.bind(std::nullopt, std::nullopt);
    EXPECT_FALSE(f.capture.isReady());
    EXPECT_TRUE(f.capture.hotKeyRegistered());
    f.capture.bind(QUuid::createUuid(), QUuid::createUuid());
    EXPECT_EQ(f.backend.registered.size(), registrations);
}

TEST(CaptureCoordinatorTest, RefusedFixedKeyIsTriedAgainByTheNextReadyBind) {
    CaptureFixture f(false);
    f.backend.status = HotKeyBackend::alreadyTaken;
    const QUuid workspace = QUuid::createUuid();
    const QUuid user = QUuid::createUuid();
    f.capture.bind(workspace, user);
    EXPECT_FALSE(f.capture.hotKeyRegistered());
    EXPECT_FALSE(f.capture.quickKeyRegistered());
    const qsizetype first = f.backend.registered.size();

    f.backend.status = HotKeyBackend::ok;
    f.capture.bind(workspace, user);
    EXPECT_GT(f.backend.registered.size(), first);
    EXPECT_TRUE(f.capture.hotKeyRegistered());
    EXPECT_TRUE(f.capture.quickKeyRegistered());
}

TEST(CaptureCoordinatorTest, DisabledQuickKeyThatNeverRegisteredAnswersFalse) {
    CaptureFixture f(false);
    EXPECT_FALSE(f.capture.registerQuickKey(false, QuickKeyChoice{}));
    EXPECT_FALSE(f.capture.quickKeyRegistered());
    EXPECT_TRUE(f.backend.registered.isEmpty());
}

TEST(CaptureCoordinatorTest, QuickKeyEnabledByStoredSettingElseByLayoutCount) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_TRUE(focusQuickKeyEnabled(defaults, 1));
    EXPECT_FALSE(focusQuickKeyEnabled(defaults, 2));
    defaults.setValue(QStringLiteral("focus.quickKey"), true);
    EXPECT_TRUE(focusQuickKeyEnabled(defaults, 3));
    defaults.setValue(QStringLiteral("focus.quickKey"), false);
    EXPECT_FALSE(focusQuickKeyEnabled(defaults, 1));
}

}  // namespace
}  // namespace velmora
