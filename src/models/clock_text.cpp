#include "models/clock_text.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <cstdlib>

#include "foundation/day_conversions.h"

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

qint64 minuteOfDay(const QDateTime& instant, const Calendar& calendar) {
    const QTime time = calendar.timeOf(instant);
    return time.isValid() ? time.hour() * 60 + time.minute() : 0;
}

QString minutesShortText(qint64 minutes) {
    if (minutes < 60) return QString::number(minutes) + u'm';
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0) return QString::number(hours) + u'h';
    return QString::number(hours) + u"h "_s + QString::number(rest) + u'm';
}

QString plannedDayText(const QDateTime& day, const QDateTime& now, const Calendar& calendar, const QLocale& locale) {
    const QDate shown = calendar.dayOf(utcDayToLocalMidnight(day, calendar.timeZone()));
    const QDate today = calendar.dayOf(now);
    if (shown == today) return u"today"_s;
    if (shown == today.addDays(1)) return u"tomorrow"_s;
    if (shown == today.addDays(-1)) return u"yesterday"_s;
    return locale.toString(shown, u"ddd d MMM"_s);
}

QString relativeTimeText(const QDateTime& instant, const QDateTime& now) {
    const qint64 seconds = now.secsTo(instant);
    const qint64 magnitude = std::llabs(seconds);
    // The largest unit the distance holds at least once, as the system's named style picks it.
    struct Step {
        qint64 seconds;
        URelativeDateTimeUnit unit;
    };
    static constexpr Step steps[] = {
        {365 * 86'400, UDAT_REL_UNIT_YEAR}, {30 * 86'400, UDAT_REL_UNIT_MONTH}, {7 * 86'400, UDAT_REL_UNIT_WEEK},
        {86'400, UDAT_REL_UNIT_DAY},        {3'600, UDAT_REL_UNIT_HOUR},        {60, UDAT_REL_UNIT_MINUTE},
    };
    double offset = double(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const Step& step : steps) {
        if (magnitude >= step.seconds) {
            offset = double(seconds / step.seconds);
            unit = step.unit;
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale("en"), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE,
                                             status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString out;
    formatter.format(offset, unit, out, status);
    if (U_FAILURE(status)) return {};
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

}  // namespace velmora
