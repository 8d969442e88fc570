#include "platform/dock_badge.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace velmora {
using namespace Qt::StringLiterals;

DockBadge& DockBadge::shared() {
    static LauncherEntryBadge badge;
    return badge;
}

LauncherEntryBadge::LauncherEntryBadge(QDBusConnection bus, QString desktopEntry)
    : bus_(std::move(bus)), appUri_(u"application://"_s + desktopEntry) {}

void LauncherEntryBadge::setBadgeLabel(const std::optional<QString>& label) {
    label_ = label;
    if (!bus_.isConnected()) return;
    // The protocol carries a number: a label that is not one shows as no count.
    bool isNumber = false;
    const qint64 count = label ? label->toLongLong(&isNumber) : 0;
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, u"Update"_s);
    const QVariantMap properties{{u"count"_s, QVariant::fromValue<qint64>(isNumber ? count : 0)},
                                 {u"count-visible"_s, label.has_value() && isNumber}};
    signal << appUri_ << properties;
    bus_.send(signal);
}

}  // namespace velmora
