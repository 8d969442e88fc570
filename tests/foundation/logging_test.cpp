#include "foundation/logging.h"

#include <gtest/gtest.h>

namespace {
VELMORA_LOGGING_CATEGORY(lcCaptureForTest, "capture")
VELMORA_LOGGING_CATEGORY(lcWidgetBridgeForTest, "widget-bridge")
VELMORA_LOGGING_CATEGORY_IN(lcPresenceForTest, VELMORA_LOG_SUBSYSTEM_SHARED, "presence")
}  // namespace

TEST(Logging, CategoriesAreNamedAfterSubsystemAndArea) {
    struct Case {
        const QLoggingCategory& category;
        const char* expected;
    };
    const Case cases[] = {
        {lcCaptureForTest(), "com.velmora.mac.capture"},
        {lcWidgetBridgeForTest(), "com.velmora.mac.widget-bridge"},
        {lcPresenceForTest(), "com.velmora.presence"},
        {velmora::lcFoundation(), "com.velmora.mac.foundation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_STREQ(c.category.categoryName(), c.expected);
    }
}
