#include "platform/app_fonts.h"

#include "platform/platform_logging.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace velmora {

bool isAppFontAvailable() { return QFontDatabase::families().contains(kAppFontFamily); }

bool installAppFont() {
    if (!isAppFontAvailable()) {
        for (const QString& folder : {QStringLiteral("/usr/share/fonts/opentype/inter"),
                                      QStringLiteral("/usr/share/fonts/truetype/inter")}) {
            const QDir dir(folder);
            for (const QString& file : dir.entryList({QStringLiteral("Inter*.otf"), QStringLiteral("Inter*.ttf")}, QDir::Files))
                QFontDatabase::addApplicationFont(dir.filePath(file));
        }
    }
    if (!isAppFontAvailable()) {
        qCInfo(lcPlatform) << "the Inter typeface is not installed; using the desktop font";
        return false;
    }
    QFont font(kAppFontFamily);
    font.setPixelSize(13);
    QGuiApplication::setFont(font);
    return true;
}

}  // namespace velmora
