#include "platform/menu_bar_extra.h"
#include "platform/theme_service.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ThemeService, PreferenceAndDesktopSchemeDecideTheAppearance) {
    struct Case {
        QString stored;
        std::optional<ColorScheme> desktop;
        ColorScheme effective;
    };
    const std::vector<Case> cases{
        {QStringLiteral("light"), ColorScheme::dark, ColorScheme::light},
        {QStringLiteral("dark"), ColorScheme::light, ColorScheme::dark},
        {QStringLiteral("system"), ColorScheme::dark, ColorScheme::dark},
        {QStringLiteral("system"), std::nullopt, ColorScheme::light},
        {QStringLiteral("sepia"), ColorScheme::dark, ColorScheme::dark},  // unknown text follows the system
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        ThemeService theme;
        theme.setSystemScheme(c.desktop);
        theme.setPreference(ThemeService::preferenceFromText(c.stored));
        EXPECT_EQ(theme.effectiveScheme(), c.effective);
    }
}

TEST(ThemeService, SignalsOnlyWhenTheEffectiveSchemeChanges) {
    ThemeService theme;
    theme.setSystemScheme(ColorScheme::dark);
    int changes = 0;
    QObject::connect(&theme, &ThemeService::effectiveSchemeChanged, [&] { ++changes; });
    theme.setPreference(AppearancePreference::dark);
    theme.setPreference(AppearancePreference::system);  // still dark
    theme.setSystemScheme(ColorScheme::light);
    EXPECT_EQ(changes, 2);
}

TEST(MenuBarExtra, DrawsTheBadgeIntoTheIcon) {
    const auto corner = [](bool badge) {
        const QImage image = MenuBarExtra::renderIcon({QStringLiteral("no-such-icon-name"), {}, badge}, 32).toImage();
        return image.pixelColor(27, 4);
    };
    EXPECT_EQ(corner(false).alpha(), 0);
    EXPECT_EQ(corner(true), QColor(0xFF, 0x6B, 0x54));
}

TEST(MenuBarExtra, AClickOpensAndClosesThePanel) {
    MenuBarExtra extra;
    QWidget panel;
    panel.resize(320, 420);
    extra.setPanel(&panel);
    extra.setLabel({QStringLiteral("x-office-calendar"), QStringLiteral("Deep work · 25 min"), true});
    extra.togglePanel();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    extra.togglePanel();
    EXPECT_FALSE(panel.isVisible());
}

}  // namespace
}  // namespace velmora
