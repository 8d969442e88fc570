#include "models/task_time.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "foundation/day_conversions.h"

namespace velmora::TaskTime {
using namespace Qt::StringLiterals;

namespace {

icu::UnicodeString icuText(QStringView text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

}  // namespace

QString dateText(const QDateTime& date, bool withMonth, const Calendar& calendar) {
    if (!date.isValid()) return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icuText(withMonth ? u"EEE d MMM" : u"EEE d"), icu::Locale("en_GB"), status);
    if (U_FAILURE(status)) return {};
    const QByteArray zoneId = calendar.timeZone().id();
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.toStdString())));
    icu::UnicodeString out;
    format.format(UDate(date.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

QString dayLabel(const QDateTime& date, const QDateTime& now, const Calendar& calendar) {
    if (calendar.dayOf(date) == calendar.dayOf(now)) return u"Today"_s;
    if (const auto tomorrow = calendar.adding(1, CalendarUnit::day, now);
        tomorrow && calendar.dayOf(date) == calendar.dayOf(*tomorrow))
        return u"Tomorrow"_s;
    return dateText(date, false, calendar);
}

DueText dueText(const QDateTime& due, const QDateTime& now, const Calendar& calendar) {
    const QDateTime dueMidnight = utcDayToLocalMidnight(due, calendar.timeZone());
    const QDate dueDay = calendar.dayOf(dueMidnight);
    const QDate today = calendar.dayOf(now);
    const qint64 d = (dueDay.isValid() && today.isValid()) ? today.daysTo(dueDay) : 0;
    if (d <= -2) return {QString::number(-d) + u" days late"_s, true};
    if (d == -1) return {u"a day late"_s, true};
    if (d == 0) return {u"today"_s, true};
    if (d == 1) return {u"tomorrow"_s, true};
    return {u"in "_s + QString::number(d) + u" days"_s, d == 2};
}

qint64 minutesSoFar(const QList<CalendarBlock>& blocks, const QDateTime& now) {
    qint64 total = 0;
    for (const CalendarBlock& block : blocks) {
        if (!(block.startTime < now)) continue;
        const QDateTime heldEnd = std::min(now, block.endTime);
        const qint64 minutes = block.startTime.secsTo(heldEnd) / 60;
        if (minutes >= 1) total += minutes;
    }
    return total;
}

}  // namespace velmora::TaskTime
