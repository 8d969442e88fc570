#pragma once
// Log categories of the platform layer.
#include "foundation/logging.h"

namespace velmora {
VELMORA_DECLARE_LOGGING_CATEGORY(lcPlatform)  // "com.velmora.mac.platform"
VELMORA_DECLARE_LOGGING_CATEGORY(lcHotKeys)   // "com.velmora.mac.hotkeys"
}  // namespace velmora
