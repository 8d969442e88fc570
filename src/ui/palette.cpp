#include "ui/palette.h"

#include "platform/theme_service.h"

namespace velmora {

QColor DynamicColor::current() const { return resolve(ThemeService::shared().isDark()); }

}  // namespace velmora
