#pragma once
// The app's typeface. Inter comes from the desktop's fonts (Debian's fonts-inter); when
// fontconfig does not list it, the package's files are added to the app directly.
#include <QString>

namespace velmora {

inline const QString kAppFontFamily = QStringLiteral("Inter");

// Makes "Inter" available and sets it as the application font at the body size (13 px);
// false when no Inter face was found, in which case the desktop's font stays.
bool installAppFont();
bool isAppFontAvailable();

}  // namespace velmora
