#include "foundation/uuid_text.h"

#include <array>

namespace velmora {

QString uuidUpper(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
QString uuidLower(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

std::optional<QUuid> parseUuid(QStringView text) {
    if (text.size() != 36) return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QLatin1StringView("00000000-0000-0000-0000-000000000000")) return std::nullopt;
    return id;
}

namespace {
// Each byte's value as a hexadecimal digit, or -1.
constexpr auto kHexDigits = [] {
    std::array<qint8, 256> table{};
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c) table[c] = qint8(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) table[c] = qint8(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) table[c] = qint8(c - 'A' + 10);
    return table;
}();
}  // namespace

std::optional<QUuid> parseUuidUtf8(QByteArrayView text) {
    if (text.size() != 36) return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    if (p[8] != '-' || p[13] != '-' || p[18] != '-' || p[23] != '-') return std::nullopt;
    // The 32 digits' positions, skipping the dashes.
    static constexpr std::array<quint8, 32> at{0,  1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 14, 15, 16, 17,
                                               19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
    uchar bytes[16];
    int bad = 0;
    for (int i = 0; i < 16; ++i) {
        const int high = kHexDigits[p[at[2 * i]]];
        const int low = kHexDigits[p[at[2 * i + 1]]];
        bad |= high | low;
        bytes[i] = uchar((high << 4) | (low & 0xF));
    }
    if (bad < 0) return std::nullopt;
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes), 16));
}

}  // namespace velmora
