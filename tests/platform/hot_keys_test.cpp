#include "platform/global_hot_key.h"
#include "platform/hot_key_backend.h"

#include <QCoreApplication>
#include <QSet>
#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(HotKeys, OffscreenReportsUnavailableAndRegistersNothing) {
    const auto backend = HotKeyBackend::createForPlatform();
    EXPECT_FALSE(backend->isAvailable());
    EXPECT_FALSE(backend->unavailableReason().isEmpty());

    GlobalHotKey key(backend.get());
    bool pressed = false;
    EXPECT_EQ(key.registerKey(32, 0x0900, [&] { pressed = true; }, {}), HotKeyBackend::unavailable);
    EXPECT_FALSE(key.isRegistered());
    emit backend->pressed(key.identifier());
    QCoreApplication::processEvents();
    EXPECT_FALSE(pressed);  // an unregistered key never acts
}

TEST(HotKeys, KeysTakeConsecutiveIdentifiers) {
    UnavailableHotKeyBackend backend(QStringLiteral("test"));
    const std::uint32_t first = GlobalHotKey::peekNextIdentifier();
    GlobalHotKey a(&backend);
    GlobalHotKey b(&backend);
    EXPECT_EQ(a.identifier(), first);
    EXPECT_EQ(b.identifier(), first + 1);
    EXPECT_EQ(GlobalHotKey::peekNextIdentifier(), first + 2);
}

// Accepts every registration and lets the test press keys.
class AcceptingHotKeyBackend final : public HotKeyBackend {
public:
    bool isAvailable() const override { return true; }
    QString unavailableReason() const override { return {}; }
    int registerKey(std::uint32_t identifier, std::uint32_t, std::uint32_t) override {
        registered.insert(identifier);
        return ok;
    }
    void unregisterKey(std::uint32_t identifier) override { registered.remove(identifier); }
    QSet<std::uint32_t> registered;
};

TEST(HotKeys, APressQueuedBeforeUnregisteringDoesNothing) {
    AcceptingHotKeyBackend backend;
    GlobalHotKey key(&backend);
    int presses = 0;
    int releases = 0;
    ASSERT_EQ(key.registerKey(32, 0x0900, [&] { ++presses; }, {}), HotKeyBackend::ok);
    emit backend.pressed(key.identifier());
    emit backend.released(key.identifier());  // no release action: ignored
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 1);

    emit backend.pressed(key.identifier());  // queued…
    key.unregisterKey();                      // …then the key is given back
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(backend.registered.contains(key.identifier()));

    // Registered again with new actions: only those run, and a release runs only its own.
    ASSERT_EQ(key.registerKey(33, 0x0900, [&] { presses += 10; }, [&] { ++releases; }), HotKeyBackend::ok);
    emit backend.released(key.identifier());
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);

    // An action may give its own key back while it runs.
    ASSERT_EQ(key.registerKey(33, 0x0900, [&] { key.unregisterKey(); ++presses; }, {}), HotKeyBackend::ok);
    emit backend.pressed(key.identifier());
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(key.isRegistered());
}

}  // namespace
}  // namespace velmora
