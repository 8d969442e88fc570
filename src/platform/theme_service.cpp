#include "platform/theme_service.h"


#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace velmora {

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
const QString kInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimationsKey = QStringLiteral("enable-animations");

// The portal wraps values in one or two variant layers depending on its version.
QVariant unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// 1 asks for dark, 2 for light, 0 states nothing.
std::optional<ColorScheme> schemeFromPortal(const QVariant& value) {
    bool ok = false;
    const uint code = unwrap(value).toUInt(&ok);
    if (!ok) return std::nullopt;
    if (code == 1) return ColorScheme::dark;
    if (code == 2) return ColorScheme::light;
    return std::nullopt;
}

std::optional<QVariant> readSetting(QDBusConnection& bus, const QString& group, const QString& key) {
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
    call << group << key;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return unwrap(reply.arguments().constFirst());
}
}  // namespace

ThemeService::ThemeService(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    readPortal();
    if (bus_.isConnected())
        bus_.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                    SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

ThemeService& ThemeService::shared() {
    static ThemeService* instance = new ThemeService(QDBusConnection::sessionBus(), qApp);
    return *instance;
}

AppearancePreference ThemeService::preferenceFromText(const QString& text) {
    // Anything but the three stored texts (even in other letter case) follows the system.
    return enumFromRaw<AppearancePreference>(text).value_or(AppearancePreference::system);
}

void ThemeService::readPortal() {
    if (const auto value = readSetting(bus_, kAppearanceGroup, kColorSchemeKey)) systemScheme_ = schemeFromPortal(*value);
    if (const auto value = readSetting(bus_, kInterfaceGroup, kAnimationsKey); value && value->typeId() == QMetaType::Bool)
        reduceMotion_ = !value->toBool();
}

void ThemeService::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group == kAppearanceGroup && key == kColorSchemeKey) setSystemScheme(schemeFromPortal(value.variant()));
    else if (group == kInterfaceGroup && key == kAnimationsKey) setReduceMotion(!unwrap(value.variant()).toBool());
}

void ThemeService::update(std::function<void()> change) {
    const ColorScheme before = effectiveScheme();
    change();
    const ColorScheme after = effectiveScheme();
    if (after != before) emit effectiveSchemeChanged(after);
}

void ThemeService::setPreference(AppearancePreference preference) {
    update([&] { preference_ = preference; });
}

void ThemeService::setSystemScheme(std::optional<ColorScheme> scheme) {
    update([&] { systemScheme_ = scheme; });
}

void ThemeService::setReduceMotion(bool reduce) {
    if (reduce == reduceMotion_) return;
    reduceMotion_ = reduce;
    emit reduceMotionChanged(reduce);
}

ColorScheme ThemeService::effectiveScheme() const {
    switch (preference_) {
    case AppearancePreference::light: return ColorScheme::light;
    case AppearancePreference::dark: return ColorScheme::dark;
    case AppearancePreference::system: return systemScheme_.value_or(ColorScheme::light);
    }
    return ColorScheme::light;
}

}  // namespace velmora
