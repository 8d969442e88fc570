#include <gtest/gtest.h>

#include "shell/search_panel_host.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {

TEST(SideResultsPlacementTest, ThePanelSitsLeftOfTheDialogWhereItFits) {
    using P = SideResultsPlacement;
    struct Case {
        int width;
        bool foldedWanted;
        std::optional<P> expected;
    };
    // 860 high: the dialog is 760 high, so its top (and the panel's) is at 50.
    const QList<Case> cases{
        {1200, false, P{.x = 50, .y = 50, .folded = true, .canUnfold = false}},
        {1000, false, std::nullopt},
        {1800, false, P{.x = 94, .y = 50, .folded = false, .canUnfold = true}},
        {1800, true, P{.x = 350, .y = 50, .folded = true, .canUnfold = true}},
    };
    for (const Case& c : cases) EXPECT_EQ(P::in(QSize(c.width, 860), c.foldedWanted), c.expected) << c.width;
    // A low window: the dialog fills it less the margins.
    EXPECT_EQ(P::in(QSize(1800, 600), false)->y, 28);
}

}  // namespace
}  // namespace velmora
