#include "shell/update_notices.h"

#include <QCoreApplication>

namespace velmora::UpdateNotices {

std::optional<JustUpdated> whatsNewItem(const UpdateNoticeSource& source) {
    std::optional<JustUpdated> update = source.justUpdated();
    if (!update || update->notes.isEmpty()) return std::nullopt;
    return update;
}

void setWhatsNewItem(UpdateNoticeSource& source, const std::optional<JustUpdated>& item) {
    if (!item) source.clearJustUpdated();
}

std::optional<Unsupported> unsupported(const UpdateNoticeSource& source, const QString& running) {
    const std::optional<QString> minimum = source.unsupportedBelow();
    if (!minimum) return std::nullopt;
    return Unsupported{running, *minimum, source.hasPendingUpdate()};
}

void updateFromUnsupported(UpdateNoticeSource& source) {
    if (!source.hasPendingUpdate()) {
        source.checkForUpdates();
        return;
    }
    if (const std::function<void()> install = source.installNow()) install();
}

QString runningAppVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("?") : version;
}

}  // namespace velmora::UpdateNotices
