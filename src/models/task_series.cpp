#include "models/task_series.h"

#include <QStringList>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

#include "foundation/day_conversions.h"
#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

TaskSeries TaskSeries::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .projectId = in.required<QUuid>("project_id"_L1),
        .title = in.required<QString>("title"_L1),
        .description = in.optional<QString>("description"_L1),
        .priority = in.defaulted<TaskPriority>("priority"_L1, TaskPriority::medium),
        .freq = in.required<RecurrenceFreq>("freq"_L1),
        .recurInterval = in.defaulted<qint64>("recur_interval"_L1, 1),
        .byWeekday = in.optional<QList<qint64>>("byweekday"_L1),
        .byMonthday = in.optional<qint64>("bymonthday"_L1),
        .dtstart = in.required<QDateTime>("dtstart"_L1),
        .endType = in.defaulted<RecurrenceEndType>("end_type"_L1, RecurrenceEndType::never),
        .endDate = in.optional<QDateTime>("end_date"_L1),
        .occurrenceLimit = in.optional<qint64>("occurrence_limit"_L1),
        .occurrencesMade = in.defaulted<qint64>("occurrences_made"_L1, 0),
        .active = in.defaulted<bool>("active"_L1, true),
        .deadlineOffsetDays = in.optional<qint64>("deadline_offset_days"_L1),
        .estimatedMinutes = in.optional<qint64>("estimated_minutes"_L1),
        .defaultAssignees = in.defaulted<QList<QUuid>>("default_assignees"_L1, {}),
        .timezone = in.optional<QString>("timezone"_L1),
    };
}

void TaskSeries::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("project_id"_L1, projectId);
    out.write("title"_L1, title);
    out.writeIfPresent("description"_L1, description);
    out.write("priority"_L1, priority);
    out.write("freq"_L1, freq);
    out.write("recur_interval"_L1, recurInterval);
    out.writeIfPresent("byweekday"_L1, byWeekday);
    out.writeIfPresent("bymonthday"_L1, byMonthday);
    out.write("dtstart"_L1, dtstart);
    out.write("end_type"_L1, endType);
    out.writeIfPresent("end_date"_L1, endDate);
    out.writeIfPresent("occurrence_limit"_L1, occurrenceLimit);
    out.write("occurrences_made"_L1, occurrencesMade);
    out.write("active"_L1, active);
    out.writeIfPresent("deadline_offset_days"_L1, deadlineOffsetDays);
    out.writeIfPresent("estimated_minutes"_L1, estimatedMinutes);
    out.write("default_assignees"_L1, defaultAssignees);
    out.writeIfPresent("timezone"_L1, timezone);
}

size_t qHash(const TaskSeries& s, size_t seed) {
    return Hasher(seed)
        .add(s.id)
        .add(s.projectId)
        .add(s.title)
        .add(s.description)
        .add(s.priority)
        .add(s.freq)
        .add(s.recurInterval)
        .add(s.byWeekday)
        .add(s.byMonthday)
        .add(s.dtstart)
        .add(s.endType)
        .add(s.endDate)
        .add(s.occurrenceLimit)
        .add(s.occurrencesMade)
        .add(s.active)
        .add(s.deadlineOffsetDays)
        .add(s.estimatedMinutes)
        .add(s.defaultAssignees)
        .add(s.timezone)
        .result();
}

RecurrenceRule RecurrenceRule::fromSeries(const TaskSeries& series) {
    return {
        .freq = series.freq,
        .interval = series.recurInterval,
        .byWeekday = series.byWeekday.value_or(QList<qint64>{}),
        .byMonthday = series.byMonthday,
        .dtstart = series.dtstart,
        .endType = series.endType,
        .endDate = series.endDate,
        .occurrenceLimit = series.occurrenceLimit,
    };
}

RecurrenceRule RecurrenceRule::makeDefault(const QDateTime& day, const QTimeZone& zone) {
    const QDateTime dtstart = localDayToUtcMidnight(day, zone);
    // Qt numbers Monday 1 … Sunday 7; ours are Sunday 0 … Saturday 6.
    const qint64 weekday = dtstart.toUTC().date().dayOfWeek() % 7;
    return {
        .freq = RecurrenceFreq::weekly,
        .interval = 1,
        .byWeekday = {weekday},
        .byMonthday = std::nullopt,
        .dtstart = dtstart,
        .endType = RecurrenceEndType::never,
        .endDate = std::nullopt,
        .occurrenceLimit = std::nullopt,
    };
}

std::optional<QString> RecurrenceRule::validationMessage() const {
    if (interval < 1) return u"Repeat interval must be at least 1."_s;
    if (freq == RecurrenceFreq::weekly && byWeekday.isEmpty()) return u"Pick at least one weekday."_s;
    if (endType == RecurrenceEndType::afterCount && (!occurrenceLimit || *occurrenceLimit < 1))
        return u"Set how many times it should repeat."_s;
    if (endType == RecurrenceEndType::onDate && !endDate) return u"Choose an end date."_s;
    if (endType == RecurrenceEndType::onDate && *endDate < dtstart) return u"The end date is before the start."_s;
    return std::nullopt;
}

QString ordinal(qint64 n) {
    const qint64 m = n % 100;
    QLatin1StringView suffix = "th"_L1;
    if (m != 11 && m != 12 && m != 13) {
        switch (m % 10) {
        case 1: suffix = "st"_L1; break;
        case 2: suffix = "nd"_L1; break;
        case 3: suffix = "rd"_L1; break;
        default: break;
        }
    }
    return QString::number(n) + suffix;
}

namespace {
QString weekdayList(const QList<qint64>& days) {
    static const std::array<std::pair<qint64, QLatin1StringView>, 7> names{{
        {1, "Mon"_L1}, {2, "Tue"_L1}, {3, "Wed"_L1}, {4, "Thu"_L1}, {5, "Fri"_L1}, {6, "Sat"_L1}, {0, "Sun"_L1},
    }};
    QStringList kept;
    for (const auto& [number, name] : names)
        if (days.contains(number)) kept.append(name);
    return kept.join(u", "_s);
}

// The locale's medium date style: "Mar 5, 2025", "5 Mar 2025", "2025. márc. 5.". Qt has no such
// style, and cutting the weekday out of its long form leaves stray commas in some locales.
QString abbreviatedDate(const QDate& date, const QLocale& locale) {
    const QByteArray name = locale.language() == QLocale::C ? QByteArrayLiteral("en_US") : locale.name().toLatin1();
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale(name.constData())));
    if (!format) return locale.toString(date, QLocale::ShortFormat);
    // Noon UTC of the day, written in UTC: the calendar day itself, whatever the machine's zone.
    format->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    const auto at = UDate(QDateTime(date, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    icu::UnicodeString text;
    format->format(at, text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
}  // namespace

QString RecurrenceRule::summary(const QLocale& locale, const QTimeZone& zone) const {
    static const std::array<QLatin1StringView, 4> singular{"Every day"_L1, "Every week"_L1, "Every month"_L1, "Every year"_L1};
    static const std::array<QLatin1StringView, 4> plural{" days"_L1, " weeks"_L1, " months"_L1, " years"_L1};
    const auto f = static_cast<std::size_t>(freq);
    QString text = interval <= 1 ? QString(singular[f]) : u"Every "_s + QString::number(interval) + plural[f];

    if (freq == RecurrenceFreq::weekly && !byWeekday.isEmpty()) {
        const QString list = weekdayList(byWeekday);
        // Numbers outside 0 to 6 are not shown; nothing left to show leaves the piece out.
        if (!list.isEmpty()) text += u" on "_s + list;
    } else if (freq == RecurrenceFreq::monthly && byMonthday) {
        text += u" on the "_s + ordinal(*byMonthday);
    }

    if (endType == RecurrenceEndType::afterCount && occurrenceLimit) {
        text += u", "_s + QString::number(*occurrenceLimit) + (*occurrenceLimit == 1 ? u" time"_s : u" times"_s);
    } else if (endType == RecurrenceEndType::onDate && endDate) {
        const QDateTime local = utcDayToLocalMidnight(*endDate, zone);
        text += u", until "_s + abbreviatedDate(local.toTimeZone(zone).date(), locale);
    }
    return text;
}

size_t qHash(const RecurrenceRule& r, size_t seed) {
    return Hasher(seed)
        .add(r.freq)
        .add(r.interval)
        .add(r.byWeekday)
        .add(r.byMonthday)
        .add(r.dtstart)
        .add(r.endType)
        .add(r.endDate)
        .add(r.occurrenceLimit)
        .result();
}

}  // namespace velmora
