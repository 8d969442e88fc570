#include "foundation/logging.h"

namespace velmora {
VELMORA_LOGGING_CATEGORY(lcFoundation, "foundation")
}  // namespace velmora
