#include "platform/platform_logging.h"

namespace velmora {
VELMORA_LOGGING_CATEGORY(lcPlatform, "platform")
VELMORA_LOGGING_CATEGORY(lcHotKeys, "hotkeys")
}  // namespace velmora
