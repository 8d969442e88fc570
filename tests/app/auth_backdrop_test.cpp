#include "app/auth_backdrop.h"
#include "ui/palette.h"
#include "platform/theme_service.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace velmora {
namespace {

const QSizeF kArea(1000, 800);

TEST(AuthBackdrop, ReduceMotionHoldsEveryElementInItsDriftedState) {
    EXPECT_EQ(AuthBackdrop::drift(0, 11, 0, true), 1);
    for (const auto& block : AuthBackdrop::blocks()) {
        SCOPED_TRACE(block.id);
        const auto at = AuthBackdrop::blockPlacement(block, 1, kArea);
        EXPECT_EQ(at.centre, QPointF(block.x * 1000, block.y * 800 + block.travel));
        EXPECT_DOUBLE_EQ(at.rotation, block.tiltTo);
    }
    const auto& quote = AuthBackdrop::blocks()[2];
    EXPECT_EQ(AuthBackdrop::blockPlacement(quote, 0, kArea).rotation, 0);
    EXPECT_EQ(AuthBackdrop::blockPlacement(quote, 1, kArea).centre.y() - AuthBackdrop::blockPlacement(quote, 0, kArea).centre.y(), -16);
    EXPECT_DOUBLE_EQ(AuthBackdrop::markPlacement(AuthBackdrop::marks()[0], 1, kArea).opacity, 1);
    EXPECT_DOUBLE_EQ(AuthBackdrop::nowLineY(1, kArea), 0.34 * 800 + 130);
}

TEST(AuthBackdrop, ElementsSwingBackAndForthAfterTheirDelay) {
    struct Case {
        double elapsed;
        double expected;
    };
    // duration 10, delay 2
    const std::vector<Case> cases{{0, 0}, {2, 0}, {7, 0.5}, {12, 1}, {17, 0.5}, {22, 0}, {27, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_NEAR(AuthBackdrop::drift(c.elapsed, 10, 2, false), c.expected, 1e-6);
    }
}

TEST(AuthBackdrop, PaintsOffscreenInBothAppearancesAndLetsClicksThrough) {
    for (const auto scheme : {AppearancePreference::light, AppearancePreference::dark}) {
        SCOPED_TRACE(int(scheme));
        ThemeService::shared().setPreference(scheme);
        AuthBackdrop backdrop;
        backdrop.setReduceMotion(true);
        backdrop.resize(1000, 800);
        backdrop.show();
        EXPECT_TRUE(backdrop.adrift());
        EXPECT_TRUE(backdrop.testAttribute(Qt::WA_TransparentForMouseEvents));
        const QImage image = backdrop.grab().toImage();
        EXPECT_EQ(image.pixelColor(2, 2),
                  ShellPalette::paper.resolve(scheme == AppearancePreference::dark ? ColorScheme::dark : ColorScheme::light));
        // The now line's dot, 60 px in, 130 px below its resting height.
        EXPECT_EQ(image.pixelColor(65, int(0.34 * 800 + 130)), ShellPalette::coral.resolve());
    }
    ThemeService::shared().setPreference(AppearancePreference::light);
}

}  // namespace
}  // namespace velmora
