#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/focus_filter.h"
#include "app/neighbours/shell_services.h"
#include "foundation/user_defaults.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(FocusFilter, StoresTheChoiceAndClearsItWhenFocusEnds) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(u"defaults.json"_s));
    const QUuid workspace(u"8f3c2a1e-1234-4abc-9def-0123456789ab"_s);
    const int generation = IntentRequests::shared().focusFilterGeneration();

    EXPECT_EQ(FocusFilter::activeWorkspaceId(defaults), std::nullopt);
    EXPECT_TRUE(FocusFilter::mutesOtherWorkspaces(defaults));
    FocusFilter::perform(defaults, workspace, false);
    EXPECT_EQ(defaults.string(u"focusFilter.workspaceId"_s), u"8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s);
    EXPECT_EQ(FocusFilter::activeWorkspaceId(defaults), workspace);
    EXPECT_FALSE(FocusFilter::mutesOtherWorkspaces(defaults));
    FocusFilter::perform(defaults, workspace, true);
    EXPECT_EQ(IntentRequests::shared().focusFilterGeneration(), generation + 2);

    FocusFilter::perform(defaults, std::nullopt);
    EXPECT_EQ(FocusFilter::activeWorkspaceId(defaults), std::nullopt);
    EXPECT_EQ(IntentRequests::shared().focusFilterGeneration(), generation + 3);

    defaults.setValue(u"focusFilter.muteOthers"_s, u"false"_s);
    EXPECT_TRUE(FocusFilter::mutesOtherWorkspaces(defaults));
    defaults.setValue(u"focusFilter.workspaceId"_s, u"not an id"_s);
    EXPECT_EQ(FocusFilter::activeWorkspaceId(defaults), std::nullopt);

    EXPECT_EQ(FocusFilter::displayTitle(u"Studio"_s), u"Studio"_s);
    EXPECT_EQ(FocusFilter::displaySubtitle(u"Studio"_s, true), u"Other workspaces stay quiet"_s);
    EXPECT_EQ(FocusFilter::displaySubtitle(u"Studio"_s, false), std::nullopt);
    EXPECT_EQ(FocusFilter::displayTitle(std::nullopt), u"Velmora"_s);
}

}  // namespace
}  // namespace velmora
