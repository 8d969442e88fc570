#include "capture/task_sentence_dates.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "capture/regex_cache.h"
#include "capture/text_forms.h"

namespace velmora::NaturalLanguageTask {
using namespace Qt::StringLiterals;

namespace {
constexpr auto kCaseInsensitive = QRegularExpression::CaseInsensitiveOption;

const QString& monthAlternatives() {
    static const QString text = u"gennaio|febbraio|marzo|aprile|maggio|giugno|luglio|agosto|settembre|ottobre|novembre|"
                                u"dicembre|january|february|march|april|may|june|july|august|september|october|november|"
                                u"december"_s;
    return text;
}

const QString& countAlternatives() {
    static const QString text =
        u"\\d+|un|uno|una|due|tre|quattro|cinque|sei|sette|otto|nove|dieci|a|an|one|two|three|four|five|six|seven|"
        u"eight|nine|ten|couple"_s;
    return text;
}

const QString& dayAlternatives() {
    static const QString text = u"lunedi|martedi|mercoledi|giovedi|venerdi|sabato|domenica|monday|tuesday|wednesday|"
                                u"thursday|friday|saturday|sunday"_s;
    return text;
}

// A number a date pattern captured; none when it is not a decimal integer.
std::optional<qint64> integerGroup(const QRegularExpressionMatch& match, int number, const QString& text) {
    const auto captured = Rx::group(match, number, text);
    return captured ? decimalInteger(*captured) : std::nullopt;
}

// The moment of a day written with its month (and maybe year): hour 18, rolled leniently by the
// calendar; without a written year, a moment before the base moves to the next year.
QDateTime dayMoment(const Calendar& calendar, qint64 year, qint64 month, qint64 day, bool yearWritten,
                    const QDateTime& now, const QDateTime& base) {
    QDateTime moment = calendar.dateFromComponents(year, month, day, 18).value_or(now);
    if (!yearWritten && moment < base) moment = calendar.dateFromComponents(year + 1, month, day, 18).value_or(now);
    return moment;
}

// The sixteen day patterns, in the order they are tried.
const std::array<QString, 16>& datePatterns() {
    static const std::array<QString, 16> patterns{
        uR"re(\b(dopodomani|the day after tomorrow)\b)re"_s,
        uR"re(\b(domani mattina|domattina|tomorrow morning)\b)re"_s,
        uR"re(\b(domani sera|tomorrow (?:evening|night))\b)re"_s,
        uR"re(\b(domani|tomorrow)\b)re"_s,
        uR"re(\b(stamattina|stamane|questa mattina|this morning)\b)re"_s,
        uR"re(\b(stasera|stanotte|questa sera|tonight|this evening)\b)re"_s,
        uR"re(\b(oggi|in giornata|entro oggi|today)\b)re"_s,
        uR"re(\b(?:tra|fra|in)\s+()re"_s + countAlternatives() +
            uR"re()\s+(giorni?|settiman[ae]|mes[ei]|days?|weeks?|months?)\b)re"_s,
        uR"re(\b(?:la\s+)?(?:prossima settimana|next week)\b)re"_s,
        uR"re(\b(?:fine settimana|this weekend|weekend|week end)\b)re"_s,
        uR"re(\b(?:fine mese|end of (?:the )?month)\b)re"_s,
        uR"re(\b(?:(questo|questa|prossimo|prossima|this|next)\s+)?()re"_s + dayAlternatives() +
            uR"re()(?:\s+(prossim[oa]|next))?\b)re"_s,
        uR"re(\b(\d{1,2})[/.-](\d{1,2})(?:[/.-](\d{2,4}))?\b)re"_s,
        uR"re(\b(?:il\s+)?(\d{1,2})(?:st|nd|rd|th)?\s+()re"_s + monthAlternatives() + uR"re()(?:\s+(\d{4}))?\b)re"_s,
        uR"re(\b()re"_s + monthAlternatives() + uR"re()\s+(\d{1,2})(?:st|nd|rd|th)?(?:,?\s+(\d{4}))?\b)re"_s,
        // A day after "entro"/"by" that a month name follows belongs to the month-name reading.
        uR"re(\b(?:entro|by)\s+(?:il |l'|the )?(\d{1,2})(?:st|nd|rd|th)?\b(?!\s*[/.:-])(?!\s+(?:)re"_s +
            monthAlternatives() + uR"re()\b))re"_s,
    };
    return patterns;
}

// The two month-name patterns keep their date even where it overlaps an excluded range.
bool checksExclusions(std::size_t pattern) { return pattern != 13 && pattern != 14; }

// What one day phrase reads as, against the calendar, now and today at 18:00.
class DayReader {
public:
    DayReader(const QString& text, const QDateTime& now)
        : text_(text), now_(now), calendar_(Calendar::current()), base_(atHour(18, now)) {}

    // The moment a match of pattern `index` stands for; none when its numbers reject it.
    std::optional<QDateTime> read(std::size_t index, const QRegularExpressionMatch& m) const {
        switch (index) {
        case 0: return dayAt(2, 18);
        case 1: return dayAt(1, 9);
        case 2: return dayAt(1, 20);
        case 3: return dayAt(1, 18);
        case 4: return atHour(9, base_);
        case 5: return atHour(20, base_);
        case 6: return base_;
        case 7: return inCount(m);
        case 8: return dayAt(7, 18);
        case 9: {
            const int d = (14 - calendar_.weekday(now_)) % 7;
            return dayAt(d == 0 ? 7 : d, 18);
        }
        case 10: return atHour(18, endOfMonth(base_));
        case 11: return weekday(m);
        case 12: return numericDate(m);
        case 13: return dateOf(monthNameDate(m, 1, 2, 3, text_, now_, base_));
        case 14: return dateOf(monthNameDate(m, 2, 1, 3, text_, now_, base_));
        case 15: return dayOfMonth(m);
        default: return std::nullopt;
        }
    }

private:
    static std::optional<QDateTime> dateOf(const std::optional<DateMatch>& match) {
        return match ? std::optional(match->date) : std::nullopt;
    }

    QDateTime dayAt(qint64 days, int hour) const { return atHour(hour, addingToDate(days, CalendarUnit::day, base_)); }

    std::optional<QDateTime> inCount(const QRegularExpressionMatch& m) const {
        const auto word = Rx::group(m, 1, text_);
        const qint64 count = word ? countFromWord(*word) : 1;
        const QString unit = Rx::group(m, 2, text_).value_or(QString());
        if (unit.startsWith(u"giorn"_s) || unit.startsWith(u"day"_s)) return dayAt(count, 18);
        if (unit.startsWith(u"settiman"_s) || unit.startsWith(u"week"_s)) {
            qint64 days = 0;
            if (__builtin_mul_overflow(count, qint64(7), &days)) return std::nullopt;
            return dayAt(days, 18);
        }
        return atHour(18, addingToDate(count, CalendarUnit::month, base_));
    }

    std::optional<QDateTime> weekday(const QRegularExpressionMatch& m) const {
        const auto name = Rx::group(m, 2, text_);
        if (!name) return std::nullopt;
        const auto target = weekdayNumbers().constFind(canonicalForm(lowerCased(*name)));
        if (target == weekdayNumbers().cend()) return std::nullopt;
        bool nextWeek = Rx::group(m, 3, text_).has_value();
        if (const auto before = Rx::group(m, 1, text_)) {
            const auto next = Rx::Cache::regex(u"^(prossim|next)"_s, kCaseInsensitive);
            if (next && next->match(*before).hasMatch()) nextWeek = true;
        }
        const int w = calendar_.weekday(now_);
        return dayAt((*target - (w - 1) + 7) % 7 + (nextWeek ? 7 : 0), 18);
    }

    std::optional<QDateTime> numericDate(const QRegularExpressionMatch& m) const {
        const auto day = integerGroup(m, 1, text_);
        const auto month = integerGroup(m, 2, text_);
        if (!day || !month || *day < 1 || *day > 31 || *month < 1 || *month > 12) return std::nullopt;
        std::optional<qint64> year;
        if (const auto yearText = Rx::group(m, 3, text_)) {
            year = decimalInteger(*yearText);
            if (!year) return std::nullopt;  // digits of another script
            if (*year <= 99) *year += 2000;
        }
        return dayMoment(calendar_, year.value_or(calendar_.dayOf(now_).year()), *month, *day, year.has_value(), now_,
                         base_);
    }

    std::optional<QDateTime> dayOfMonth(const QRegularExpressionMatch& m) const {
        const auto day = integerGroup(m, 1, text_);
        if (!day || *day < 1 || *day > 31) return std::nullopt;
        const QDate today = calendar_.dayOf(now_);
        QDateTime moment = calendar_.dateFromComponents(today.year(), today.month(), *day, 18).value_or(now_);
        if (moment < base_) moment = addingToDate(1, CalendarUnit::month, moment);
        return moment;
    }

    const QString& text_;
    const QDateTime& now_;
    const Calendar calendar_;
    const QDateTime base_;
};

std::optional<ClockMatch> readClock(const QRegularExpressionMatch& match, const QString& text) {
    const int groups = match.regularExpression().captureCount();
    std::optional<QString> meridiem;
    for (int i = groups; i >= 1; --i) {
        const auto captured = Rx::group(match, i, text);
        if (!captured) continue;
        const QString lower = lowerCased(*captured);
        if (lower == u"am"_s || lower == u"pm"_s) {
            meridiem = lower;
            break;
        }
    }
    const auto hourValue = integerGroup(match, 1, text);
    if (!hourValue) return std::nullopt;
    qint64 hour = *hourValue;
    qint64 minute = 0;
    if (const auto minuteText = Rx::group(match, 2, text); minuteText && characterCount(*minuteText) == 2) {
        minute = decimalInteger(*minuteText).value_or(0);
    }
    if (meridiem) {
        if (hour < 1 || hour > 12) return std::nullopt;
        if (*meridiem == u"pm"_s && hour != 12) hour += 12;
        if (*meridiem == u"am"_s && hour == 12) hour = 0;
    } else if (hour < 0 || hour > 23) {
        return std::nullopt;
    }
    if (minute < 0 || minute >= 60) return std::nullopt;
    return ClockMatch{int(hour), int(minute), TextRange::of(match)};
}

// ICU's pattern for the "EEE d MMM" skeleton in the locale (its own order and punctuation).
QString labelPattern(const icu::Locale& locale, const QString& skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator) return skeleton;
    const icu::UnicodeString best = generator->getBestPattern(
        icu::UnicodeString(reinterpret_cast<const UChar*>(skeleton.utf16()), int32_t(skeleton.size())), status);
    if (U_FAILURE(status)) return skeleton;
    return QString(reinterpret_cast<const QChar*>(best.getBuffer()), best.length());
}

// Each locale's pattern for a skeleton is generated once per process (it costs milliseconds),
// the first time a label in it is asked for.
QString cachedLabelPattern(const std::string& localeName, const QString& skeleton) {
    static std::mutex lock;
    static std::unordered_map<std::string, QString> patterns;
    const std::lock_guard guard(lock);
    const std::string key = localeName + '|' + skeleton.toStdString();
    auto found = patterns.find(key);
    if (found == patterns.end())
        found = patterns.emplace(key, labelPattern(icu::Locale(localeName.c_str()), skeleton)).first;
    return found->second;
}

// A formatter with the locale's pattern for the skeleton, on UTC. Formatters are not safe to
// share between threads; each thread keeps its own.
icu::SimpleDateFormat* labelFormatter(const QString& localeName, const QString& skeleton) {
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    const std::string name = localeName.toStdString();
    const std::string key = name + '|' + skeleton.toStdString();
    auto found = formatters.find(key);
    if (found != formatters.end()) return found->second.get();
    const icu::Locale locale(name.c_str());
    const QString pattern = cachedLabelPattern(name, skeleton);
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString(reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size())), locale, status);
    if (U_FAILURE(status)) format.reset();
    else format->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    return formatters.emplace(key, std::move(format)).first->second.get();
}

// Formats a wall-clock date with the locale's pattern for the skeleton. The wall time is handed
// to ICU as if it were UTC, so ICU never needs to know the calendar's zone.
QString formatDay(const QDateTime& wall, const QString& localeName, const QString& skeleton = u"EEE d MMM"_s) {
    icu::SimpleDateFormat* formatter = labelFormatter(localeName, skeleton);
    if (!formatter) return wall.date().toString(Qt::ISODate);
    const QDateTime asUtc(wall.date(), wall.time(), QTimeZone::utc());
    icu::UnicodeString out;
    formatter->format(UDate(asUtc.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}
}  // namespace

const QHash<QString, int>& weekdayNumbers() {
    static const QHash<QString, int> table{
        {u"domenica"_s, 0}, {u"lunedi"_s, 1},   {u"martedi"_s, 2},   {u"mercoledi"_s, 3}, {u"giovedi"_s, 4},
        {u"venerdi"_s, 5},  {u"sabato"_s, 6},   {u"sunday"_s, 0},    {u"monday"_s, 1},    {u"tuesday"_s, 2},
        {u"wednesday"_s, 3}, {u"thursday"_s, 4}, {u"friday"_s, 5},    {u"saturday"_s, 6},
    };
    return table;
}

const QHash<QString, int>& monthNumbers() {
    static const QHash<QString, int> table{
        {u"gennaio"_s, 0},  {u"febbraio"_s, 1}, {u"marzo"_s, 2},     {u"aprile"_s, 3},  {u"maggio"_s, 4},
        {u"giugno"_s, 5},   {u"luglio"_s, 6},   {u"agosto"_s, 7},    {u"settembre"_s, 8}, {u"ottobre"_s, 9},
        {u"novembre"_s, 10}, {u"dicembre"_s, 11}, {u"january"_s, 0},  {u"february"_s, 1}, {u"march"_s, 2},
        {u"april"_s, 3},    {u"may"_s, 4},      {u"june"_s, 5},      {u"july"_s, 6},    {u"august"_s, 7},
        {u"september"_s, 8}, {u"october"_s, 9},  {u"november"_s, 10}, {u"december"_s, 11},
    };
    return table;
}

const QHash<QString, int>& countWords() {
    static const QHash<QString, int> table{
        {u"un"_s, 1},    {u"uno"_s, 1},   {u"una"_s, 1},    {u"due"_s, 2},   {u"tre"_s, 3},    {u"quattro"_s, 4},
        {u"cinque"_s, 5}, {u"sei"_s, 6},   {u"sette"_s, 7},  {u"otto"_s, 8},  {u"nove"_s, 9},   {u"dieci"_s, 10},
        {u"a"_s, 1},     {u"an"_s, 1},    {u"one"_s, 1},    {u"two"_s, 2},   {u"three"_s, 3},  {u"four"_s, 4},
        {u"five"_s, 5},  {u"six"_s, 6},   {u"seven"_s, 7},  {u"eight"_s, 8}, {u"nine"_s, 9},   {u"ten"_s, 10},
        {u"couple"_s, 2},
    };
    return table;
}

QDateTime atHour(int hour, const QDateTime& date) {
    return Calendar::current().bySettingTime(hour, 0, 0, date).value_or(date);
}

QDateTime addingToDate(qint64 count, CalendarUnit unit, const QDateTime& date) {
    return Calendar::current().adding(count, unit, date).value_or(date);
}

QDateTime endOfMonth(const QDateTime& date) {
    const Calendar calendar = Calendar::current();
    const QDate day = calendar.dayOf(date);
    if (!day.isValid()) return date;
    return calendar.dateFromComponents(day.year(), day.month(), day.daysInMonth(), calendar.timeOf(date).hour())
        .value_or(date);
}

qint64 countFromWord(const QString& word) {
    if (const auto number = decimalInteger(word)) return *number;
    return countWords().value(foldedKey(word), 1);
}

std::optional<DateMatch> monthNameDate(const QRegularExpressionMatch& match, int dayGroup, int monthGroup, int yearGroup,
                                       const QString& text, const QDateTime& now, const QDateTime& base) {
    const qint64 day = integerGroup(match, dayGroup, text).value_or(0);
    const auto monthName = Rx::group(match, monthGroup, text);
    if (!monthName) return std::nullopt;
    const auto month = monthNumbers().constFind(canonicalForm(lowerCased(*monthName)));
    if (month == monthNumbers().cend()) return std::nullopt;
    if (day < 1 || day > 31) return std::nullopt;
    const Calendar calendar = Calendar::current();
    const auto yearText = Rx::group(match, yearGroup, text);
    std::optional<qint64> year;
    if (yearText) {
        year = decimalInteger(*yearText);
        if (!year) return std::nullopt;  // digits of another script: no date
    }
    const QDateTime moment =
        dayMoment(calendar, year.value_or(calendar.dayOf(now).year()), *month + 1, day, year.has_value(), now, base);
    return DateMatch{moment, TextRange::of(match)};
}

bool keepCandidate(const QDateTime& date, const QRegularExpressionMatch& match, const QList<TextRange>& excluded,
                   QList<DateMatch>& candidates) {
    const TextRange range = TextRange::of(match);
    for (const TextRange& other : excluded) {
        if (other.overlaps(range)) return false;
    }
    candidates.append({date, range});
    return true;
}

std::optional<DateMatch> findDate(const QString& text, const QDateTime& now, const QList<TextRange>& excluded) {
    const DayReader reader(text, now);
    const auto& patterns = datePatterns();
    QList<DateMatch> candidates;
    for (std::size_t index = 0; index < patterns.size(); ++index) {
        const auto rx = Rx::Cache::regex(patterns[index], kCaseInsensitive);
        if (!rx) continue;
        // A match that its numbers or an excluded range reject does not hide a later one.
        auto matches = rx->globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const auto date = reader.read(index, match);
            if (!date) continue;
            if (!checksExclusions(index)) {
                candidates.append({*date, TextRange::of(match)});
                break;
            }
            if (keepCandidate(*date, match, excluded, candidates)) break;
        }
    }
    if (candidates.isEmpty()) return std::nullopt;

    // The earliest start wins; on equal starts, the earlier pattern.
    DateMatch winner = candidates.first();
    for (const DateMatch& candidate : candidates) {
        if (candidate.range.start < winner.range.start) winner = candidate;
    }
    if (const auto leadIn = Rx::Cache::regex(uR"re(\b(entro(?:\s+il|\s+l')?|by|on|per\s+il|per|il|the)\s*$)re"_s,
                                             kCaseInsensitive)) {
        const QRegularExpressionMatch lead = leadIn->match(text.left(winner.range.start));
        if (lead.hasMatch()) winner.range.start = lead.capturedStart();
    }
    return winner;
}

std::optional<ClockMatch> findClockTime(const QString& text) {
    static const QString patterns[] = {
        // A following am/pm belongs to the time ("at 5:30 pm" is 17:30).
        uR"re(\b(?:alle|all'|alla|ore|ora|at)\s*(\d{1,2})[:.](\d{2})(?:\s*(am|pm))?\b)re"_s,
        uR"re(\b(\d{1,2}):(\d{2})\s*(am|pm)\b)re"_s,
        uR"re(\b(\d{1,2})\s*(am|pm)\b)re"_s,
        uR"re(\b(?:alle|all'|alla|ore|ora|at)\s*(\d{1,2})\b(?!\s*[:.]?\d))re"_s,
        uR"re(\b(\d{1,2}):(\d{2})\b)re"_s,
    };
    for (const QString& pattern : patterns) {
        const auto rx = Rx::Cache::regex(pattern, kCaseInsensitive);
        if (!rx) continue;
        auto matches = rx->globalMatch(text);
        while (matches.hasNext()) {
            if (const auto clock = readClock(matches.next(), text)) return clock;
        }
    }
    return std::nullopt;
}

QString dayLabel(const QDateTime& date, const QString& localeName) {
    return formatDay(date.toTimeZone(Calendar::current().timeZone()), localeName);
}

QString skeletonLabel(const QDateTime& date, const QString& skeleton, const QString& localeName) {
    return formatDay(date.toTimeZone(Calendar::current().timeZone()), localeName, skeleton);
}

QString dateLabel(const QDateTime& date, DetectedLang lang, bool withTime) {
    const QDateTime wall = date.toTimeZone(Calendar::current().timeZone());
    QString label = formatDay(wall, lang == DetectedLang::en ? u"en_US"_s : u"it_IT"_s);
    if (withTime) label += u", "_s + wall.time().toString(u"HH:mm"_s);
    return label;
}

}  // namespace velmora::NaturalLanguageTask
