#include "platform/hot_key_backend.h"

#include "platform/platform_logging.h"
#include "platform/x11_hot_key_backend.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace velmora {

UnavailableHotKeyBackend::UnavailableHotKeyBackend(QString reason, QObject* parent)
    : HotKeyBackend(parent), reason_(std::move(reason)) {}

std::unique_ptr<HotKeyBackend> HotKeyBackend::createForPlatform(QObject* parent) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        auto x11 = std::make_unique<X11HotKeyBackend>(parent);
        if (x11->isAvailable()) return x11;
        return std::make_unique<UnavailableHotKeyBackend>(x11->unavailableReason(), parent);
    }
    const QString reason = platform.startsWith(QLatin1String("wayland"))
                               ? QStringLiteral("Global shortcuts are not available under Wayland.")
                               : QStringLiteral("Global shortcuts are not available on this display.");
    qCInfo(lcHotKeys) << "hot keys unavailable on platform" << platform;
    return std::make_unique<UnavailableHotKeyBackend>(reason, parent);
}

HotKeyBackend& HotKeyBackend::shared() {
    static HotKeyBackend* instance = createForPlatform(QCoreApplication::instance()).release();
    return *instance;
}

}  // namespace velmora
