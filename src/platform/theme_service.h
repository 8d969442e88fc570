#pragma once
// The app's appearance: the user's choice ("light", "dark", "system") and, for "system", the
// desktop's colour scheme as the freedesktop settings portal reports it (light when there is no
// portal or it states no preference). The UI kit's Theme turns the scheme into colours.
#include "foundation/enum_table.h"

#include <QObject>
#include <QDBusConnection>
#include <QDBusVariant>
#include <array>
#include <functional>
#include <optional>

namespace velmora {

enum class AppearancePreference { light, dark, system };

template <>
struct EnumTable<AppearancePreference> {
    static constexpr std::array values{EnumCase{AppearancePreference::light, "light"},
                                       EnumCase{AppearancePreference::dark, "dark"},
                                       EnumCase{AppearancePreference::system, "system"}};
};

enum class ColorScheme { light, dark };

class ThemeService : public QObject {
    Q_OBJECT
public:
    // Reads the portal once and follows its changes when a session bus is present.
    explicit ThemeService(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // The app-wide service (created on first use).
    static ThemeService& shared();

    AppearancePreference preference() const { return preference_; }
    void setPreference(AppearancePreference preference);
    // Reads the stored text ("light", "dark", "system"); anything else means light.
    static AppearancePreference preferenceFromText(const QString& text);

    // What the desktop asks for; none when no portal answers.
    std::optional<ColorScheme> systemScheme() const { return systemScheme_; }
    // For tests and for desktops that report their scheme another way.
    void setSystemScheme(std::optional<ColorScheme> scheme);

    // The scheme drawing follows: the preference, with "system" resolved (light when unknown).
    ColorScheme effectiveScheme() const;
    bool isDark() const { return effectiveScheme() == ColorScheme::dark; }

    // The desktop's reduce-motion wish (animations turned off); false when nobody says.
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

signals:
    void effectiveSchemeChanged(velmora::ColorScheme scheme);
    void reduceMotionChanged(bool reduce);

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readPortal();
    void update(std::function<void()> change);

    QDBusConnection bus_;
    AppearancePreference preference_ = AppearancePreference::light;
    std::optional<ColorScheme> systemScheme_;
    bool reduceMotion_ = false;
};

}  // namespace velmora
