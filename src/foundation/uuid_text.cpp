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

std::optional<QUuid> parseUuidUtf8(QByteArrayView text) {
    if (text.size() != 36) return std::nullopt;
    quint64 high = 0;
    quint64 low = 0;
    int digits = 0;
    for (qsizetype i = 0; i < 36; ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return std::nullopt;
            continue;
        }
        int nibble;
        if (c >= '0' && c <= '9') nibble = c - '0';
        else if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
        else return std::nullopt;
        quint64& half = digits < 16 ? high : low;
        half = (half << 4) | quint64(nibble);
        ++digits;
    }
    uchar node[8];
    for (int i = 0; i < 8; ++i) node[i] = uchar(low >> (56 - 8 * i));
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort(high), node[0], node[1], node[2], node[3], node[4],
                 node[5], node[6], node[7]);
}

}  // namespace velmora
