#pragma once
// The appearance the kit draws in. It follows the platform's theme service (the user's light,
// dark or system preference and the desktop's scheme) and, when the scheme changes, swaps the
// widget palette and emits `changed()` once. Every widget repaints on the palette change; kit
// views that hand colours to stock widgets do so in their `paletteChanged()` hook (see
// `Themed` in ui/themed.h). Reduce motion is read here too, for the animation driver.
#include <QObject>

#include "platform/theme_service.h"

namespace velmora {

class Theme : public QObject {
    Q_OBJECT
public:
    // Follows `service`, ThemeService::shared() unless given.
    explicit Theme(ThemeService* service = nullptr, QObject* parent = nullptr);

    static Theme& shared();
    // The scheme colours resolve in right now; cheap enough for every paint.
    static ColorScheme currentScheme();

    ColorScheme scheme() const { return service_->effectiveScheme(); }
    bool isDark() const { return scheme() == ColorScheme::dark; }
    bool reduceMotion() const;

    ThemeService& service() const { return *service_; }

    // Sets the application palette (and style sheet defaults) for the current scheme.
    void apply() const;

signals:
    void changed();
    void reduceMotionChanged(bool reduce);

private:
    void follow();

    ThemeService* service_;
};

// Puts the app into one appearance for its lifetime (tests, snapshots), then restores the
// preference that was in effect.
class ScopedAppearance {
public:
    explicit ScopedAppearance(ColorScheme scheme);
    ~ScopedAppearance();
    ScopedAppearance(const ScopedAppearance&) = delete;
    ScopedAppearance& operator=(const ScopedAppearance&) = delete;

private:
    AppearancePreference previous_;
};

}  // namespace velmora
