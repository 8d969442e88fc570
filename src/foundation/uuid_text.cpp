#include "foundation/uuid_text.h"

namespace velmora {

QString uuidUpper(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
QString uuidLower(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

std::optional<QUuid> parseUuid(QStringView text) {
    if (text.size() != 36) return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QLatin1StringView("00000000-0000-0000-0000-000000000000")) return std::nullopt;
    return id;
}

}  // namespace velmora
