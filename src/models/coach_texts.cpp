#include "models/coach_texts.h"

namespace velmora {

QString formatMinutesSeconds(qint64 n) {
    return QString::number(n / 60) + u':' + QStringLiteral("%1").arg(n % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace velmora
