#include "platform/global_hot_key.h"
#include "platform/hot_key_backend.h"

#include <QCoreApplication>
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

}  // namespace
}  // namespace velmora
