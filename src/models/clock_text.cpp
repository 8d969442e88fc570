#include "models/clock_text.h"

#include <QLocale>

namespace velmora {
using namespace Qt::StringLiterals;

QString clockText(const QDateTime& instant, const Calendar& calendar) {
    const QTime time = calendar.timeOf(instant);
    const int hour = time.isValid() ? time.hour() : 0;
    const int minute = time.isValid() ? time.minute() : 0;
    return QString::number(hour) + u':' + QStringLiteral("%1").arg(minute, 2, 10, QChar(u'0'));
}

QString dayClockText(const QDateTime& instant, const QDateTime& now, const Calendar& calendar) {
    const QDate day = calendar.dayOf(instant);
    const QDate today = calendar.dayOf(now);
    if (day == today) return u"Today "_s + clockText(instant, calendar);
    if (day == today.addDays(1)) return u"Tomorrow "_s + clockText(instant, calendar);
    const QString weekday = QLocale::c().dayName(day.dayOfWeek(), QLocale::ShortFormat);
    return weekday + u' ' + clockText(instant, calendar);
}

}  // namespace velmora
