#include "foundation/hex_color.h"

namespace velmora {

std::optional<quint32> readHexColor(const QString& text) {
    QStringView digits = QStringView(text).trimmed();
    if (digits.startsWith(u'#')) digits = digits.mid(1);
    // Anything but six ASCII characters cannot read, so counting UTF-16 units and counting
    // user-perceived characters come to the same answer.
    if (digits.size() != 6) return std::nullopt;
    bool negative = false;
    if (digits.front() == u'+' || digits.front() == u'-') {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    quint32 value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        int d;
        if (u >= u'0' && u <= u'9') d = u - u'0';
        else if (u >= u'a' && u <= u'f') d = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F') d = u - u'A' + 10;
        else return std::nullopt;
        value = value * 16 + quint32(d);
    }
    if (negative && value != 0) return std::nullopt;
    return value;
}

}  // namespace velmora
