#include "ui/theme.h"

#include <QApplication>
#include <QToolTip>

#include "ui/palette.h"
#include "ui/symbols.h"

namespace velmora {

Theme::Theme(ThemeService* service, QObject* parent)
    : QObject(parent), service_(service ? service : &ThemeService::shared()) {
    connect(service_, &ThemeService::effectiveSchemeChanged, this, &Theme::follow);
    connect(service_, &ThemeService::reduceMotionChanged, this, &Theme::reduceMotionChanged);
}

Theme& Theme::shared() {
    static Theme* instance = [] {
        auto* theme = new Theme(&ThemeService::shared(), QCoreApplication::instance());
        Symbols::installIconTheme();
        theme->apply();
        return theme;
    }();
    return *instance;
}

ColorScheme Theme::currentScheme() { return ThemeService::shared().effectiveScheme(); }

bool Theme::reduceMotion() const { return service_->reduceMotion(); }

void Theme::follow() {
    apply();
    emit changed();
}

void Theme::apply() const {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    const QPalette palette = widgetPalette(service_->effectiveScheme());
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
}

ScopedAppearance::ScopedAppearance(ColorScheme scheme) : previous_(Theme::shared().service().preference()) {
    Theme::shared().service().setPreference(scheme == ColorScheme::dark ? AppearancePreference::dark
                                                                        : AppearancePreference::light);
}

ScopedAppearance::~ScopedAppearance() { Theme::shared().service().setPreference(previous_); }

}  // namespace velmora
