#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ui/color.h"
#include "ui/palette.h"
#include "ui/project_kicker.h"
#include "ui/theme.h"
#include "ui/themed.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

TEST(ColorFromHex, ReadsOnlySixDigitTexts) {
    struct Case {
        QString text;
        std::optional<QColor> expected;
    };
    const std::vector<Case> cases{
        {u" #ff8800\n"_s, rgb(255, 136, 0)},
        {u"FF8800"_s, rgb(255, 136, 0)},
        {u"#FF8800"_s, rgb(255, 136, 0)},
        {u"\u2028#2F5BEA\u00A0"_s, rgb(47, 91, 234)},  // Unicode separators trim too
        {u"#FFF"_s, std::nullopt},
        {u"FFF"_s, std::nullopt},
        {u"#FF8800AA"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"#"_s, std::nullopt},
        {u"##FF8800"_s, std::nullopt},
        {u"#FF 880"_s, std::nullopt},
        {u"#FF880G"_s, std::nullopt},
        {u"+FF880"_s, rgb(15, 248, 128)},  // the usual parse takes a sign
        {u"-00000"_s, rgb(0, 0, 0)},
        {u"-00001"_s, std::nullopt},
        {u"#000000"_s, rgb(0, 0, 0)},
        {u"#FFFFFF"_s, rgb(255, 255, 255)},
        {u"#e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"_s, std::nullopt},  // six characters, but not digits
        {u"#FF88\u00300\u0301"_s, std::nullopt},  // counted as user-perceived characters: five
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto color = Color::fromHex(c.text);
        ASSERT_EQ(color.has_value(), c.expected.has_value());
        if (!color) continue;
        for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            EXPECT_EQ(color->resolve(scheme), *c.expected);
            EXPECT_EQ(color->resolve(scheme).alphaF(), 1.0f);
        }
    }
}

TEST(ColorFromHex, AdaptiveColoursFallBackInOrder) {
    struct Case {
        QString light, dark;
        QColor inLight, inDark;
    };
    const QColor blueLight = Color::systemBlue().resolve(ColorScheme::light);
    const QColor blueDark = Color::systemBlue().resolve(ColorScheme::dark);
    const std::vector<Case> cases{
        {u"#2F5BEA"_s, u"#3F63DC"_s, rgb(0x2F, 0x5B, 0xEA), rgb(0x3F, 0x63, 0xDC)},
        {u"#2F5BEA"_s, u"nope"_s, rgb(0x2F, 0x5B, 0xEA), rgb(0x2F, 0x5B, 0xEA)},
        {u"nope"_s, u"#3F63DC"_s, blueLight, rgb(0x3F, 0x63, 0xDC)},
        {u"nope"_s, u"nope"_s, blueLight, blueDark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.light + u'/' + c.dark).toStdString());
        const Color color = dynamicHexColor(c.light, c.dark);
        EXPECT_EQ(color.resolve(ColorScheme::light), c.inLight);
        EXPECT_EQ(color.resolve(ColorScheme::dark), c.inDark);
    }
    EXPECT_EQ(Color::eventBlue().resolve(ColorScheme::light), rgb(0x2F, 0x5B, 0xEA));
    EXPECT_EQ(Color::eventBlue().resolve(ColorScheme::dark), rgb(0x3F, 0x63, 0xDC));
}

TEST(ShellPaletteTokens, HoldTheirLightAndDarkValues) {
    struct Case {
        const char* name;
        Color token;
        QRgb light, dark;
    };
    const std::vector<Case> cases{
        {"ink", ShellPalette::ink, 0x1A1A1A, 0xF4F4F5},       {"muted", ShellPalette::muted, 0x71717A, 0xA1A1AA},
        {"paper", ShellPalette::paper, 0xFAFAFA, 0x121214},   {"surface", ShellPalette::surface, 0xFFFFFF, 0x1C1C1F},
        {"sidebar", ShellPalette::sidebar, 0xFFFFFF, 0x18181B}, {"line", ShellPalette::line, 0xE4E4E7, 0x3F3F46},
        {"hairline", ShellPalette::hairline, 0xE4E4E7, 0x27272A}, {"wash", ShellPalette::wash, 0xF4F4F5, 0x27272A},
        {"accent", ShellPalette::accent, 0x3B6FFF, 0x7E9CFF}, {"gold", ShellPalette::gold, 0x8A5A00, 0xFFC23C},
        {"success", ShellPalette::success, 0x22C55E, 0x4ADE80}, {"warning", ShellPalette::warning, 0xB45309, 0xFBBF24},
        {"blue", ShellPalette::blue, 0x3B6FFF, 0x3B6FFF},     {"violet", ShellPalette::violet, 0x9B7BFF, 0x9B7BFF},
        {"orange", ShellPalette::orange, 0xFFB454, 0xFFB454}, {"coral", ShellPalette::coral, 0xFF6B54, 0xFF6B54},
        {"danger", ShellPalette::danger, 0xFF6B54, 0xFF6B54}, {"inkFixed", ShellPalette::inkFixed, 0x1A1A1A, 0x1A1A1A},
        {"paperFixed", ShellPalette::paperFixed, 0xFAFAFA, 0xFAFAFA}, {"red", ShellPalette::red, 0xEF4444, 0xEF4444},
        {"amber", ShellPalette::amber, 0xF59E0B, 0xF59E0B},   {"green", ShellPalette::green, 0x22C55E, 0x22C55E},
        {"solidShadowInk", solidShadowInk, 0x1A1A1A, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.token.resolve(ColorScheme::light), QColor::fromRgb(c.light));
        EXPECT_EQ(c.token.resolve(ColorScheme::dark), QColor::fromRgb(c.dark));
    }
    EXPECT_NEAR(ShellPalette::inkFaint.resolve(ColorScheme::dark).alphaF(), 0.45, 1e-3);
    EXPECT_EQ(ShellPalette::inkFaint.resolve(ColorScheme::dark).rgb(), QColor(0xF4, 0xF4, 0xF5).rgb());
}

TEST(Theme, AnAppearanceChangeSwapsTheWidgetPaletteAndTellsOnce) {
    Theme& theme = Theme::shared();
    QSignalSpy changed(&theme, &Theme::changed);
    KitLabel label(u"Hello"_s, ShellFont::body, ShellPalette::muted);
    {
        ScopedAppearance dark(ColorScheme::dark);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), ShellPalette::paper.resolve(ColorScheme::dark));
        EXPECT_EQ(QApplication::palette().color(QPalette::Text), ShellPalette::ink.resolve(ColorScheme::dark));
        // The stock label got its colour again in its paletteChanged hook.
        EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0xA1, 0xA1, 0xAA));
    }
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0x71, 0x71, 0x7A));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xFA, 0xFA, 0xFA));
}

TEST(ProjectKicker, TintsMoveFortyPercentTowardsTheBackground) {
    struct Case {
        std::optional<QString> hex;
        ColorScheme scheme;
        std::optional<std::array<double, 3>> expected;
    };
    const std::vector<Case> cases{
        {u"#FF0000"_s, ColorScheme::dark, std::array{1.0, 0.4, 0.4}},
        {u"#FF0000"_s, ColorScheme::light, std::array{0.6, 0.0, 0.0}},
        {std::nullopt, ColorScheme::light, std::nullopt},
        {u"red"_s, ColorScheme::light, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto color = ProjectKicker::tintedLabelColor(c.hex, c.scheme);
        ASSERT_EQ(color.has_value(), c.expected.has_value());
        if (!color) continue;
        const QColor q = color->resolve(c.scheme);
        EXPECT_NEAR(q.redF(), (*c.expected)[0], 0.005);
        EXPECT_NEAR(q.greenF(), (*c.expected)[1], 0.005);
        EXPECT_NEAR(q.blueF(), (*c.expected)[2], 0.005);
    }
    ProjectKicker noColor({QUuid(), u"Plan"_s, std::nullopt}, 10, ProjectKicker::Voice::tinted, true, {});
    EXPECT_EQ(noColor.swatchColor(), ShellPalette::inkFaint);
    EXPECT_EQ(noColor.nameColor(), ShellPalette::muted);
    EXPECT_FALSE(noColor.opens());
    EXPECT_EQ(noColor.accessibleName(), u"Project: Plan"_s);
    ProjectKicker opens({QUuid(), u"Plan"_s, u"#FF0000"_s}, 13, ProjectKicker::Voice::ink, true, [] {});
    EXPECT_EQ(opens.nameColor(), ShellPalette::muted);  // ink voice ignores the project's colour
    EXPECT_EQ(opens.toolTip(), u"Open Plan"_s);
    EXPECT_EQ(opens.accessibleName(), u"Project: Plan. Opens the project"_s);
}

}  // namespace
}  // namespace velmora
