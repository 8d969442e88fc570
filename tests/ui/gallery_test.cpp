#include <gtest/gtest.h>

#include "ui/animation.h"
#include "ui/palette.h"
#include "ui/testing/kit_gallery.h"
#include "ui/testing/snapshot.h"
#include "ui/themed.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

// Every kit view, drawn in both appearances; the pictures land in $VELMORA_SNAPSHOT_DIR.
TEST(KitGallery, RendersEveryViewInBothAppearances) {
    // Still pictures: every animated view drawn at its end.
    AnimationDriver::shared().setReduceMotionOverride(true);
    KitGallery gallery;
    EXPECT_EQ(gallery.sections(), (QStringList{u"Palette"_s, u"Type scale"_s, u"Buttons, links and key caps"_s,
                                                u"Choices and fields"_s, u"Avatars"_s, u"Brand"_s, u"Today room and calendar"_s,
                                                u"Done signs"_s, u"Files"_s, u"Cards, dialogs and headers"_s, u"Symbols"_s}));
    QWidget* page = gallery.page();
    // As tall as the page needs at this width, every flowing row wrapped.
    const QSize size(1240, page->heightForWidth(1240));
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = renderSnapshot(*page, {.size = size, .scale = 1, .scheme = scheme});
        saveSnapshot(image, scheme == ColorScheme::dark ? u"kit-gallery-dark"_s : u"kit-gallery-light"_s);
        ASSERT_FALSE(image.isNull());
        // The page is the paper of its appearance.
        EXPECT_EQ(image.pixelColor(4, 4), ShellPalette::paper.resolve(scheme));
    }
    AnimationDriver::shared().setReduceMotionOverride(std::nullopt);
}

}  // namespace
}  // namespace velmora
