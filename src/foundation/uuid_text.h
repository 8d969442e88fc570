#pragma once
// UUID text. Each use fixes its case (upper-case in filters and bodies, lower-case in storage
// paths and a few function bodies): call one of these, never QUuid::toString directly.
#include <QByteArrayView>
#include <QString>
#include <QUuid>

namespace velmora {
QString uuidUpper(const QUuid& id);  // 8F3C2A1E-...
QString uuidLower(const QUuid& id);  // 8f3c2a1e-...
// Reads the canonical 36-character form in either case; anything else gives none.
std::optional<QUuid> parseUuid(QStringView text);
// The same for UTF-8 text, without making a QString.
std::optional<QUuid> parseUuidUtf8(QByteArrayView text);
}  // namespace velmora
