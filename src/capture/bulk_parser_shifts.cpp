// Later and earlier moves of deadlines ("posticipa di 2 giorni", "push back a week", "anticipa di
// un'ora", "verschieben um 3 Tage"): the direction in seven languages, the amount in digits or
// Italian and English number words, the unit by its first letters.
#include "capture/bulk_command_parser.h"

#include "capture/regex_cache.h"
#include "capture/task_sentence_dates.h"
#include "capture/text_forms.h"

namespace velmora::BulkCommandParser {
using namespace Qt::StringLiterals;

namespace {
const QString& laterWords() {
    static const QString pattern =
        uR"re(\b(?:posticip\w*|rimand\w*|rinvi\w*|procrastin\w*|postpon\w*|defer\w*|snooze\w*|bump\w*|delay\w*|later|pospon\w*|aplaz\w*|repouss\w*|verschieb\w*|aufschieb\w*|spater|uitstel\w*)\b|\bpush\s+(?:back|out|off)\b|\bput\s+off\b|\bmove\s+back\b|\bsposta\w*\s+avanti\b|\bpiu\s+tardi\b|\bpiu\s+in\s+la\b|\bmas\s+tarde\b|\bplus\s+tard\b|\bnach\s+hinten\b)re"_s;
    return pattern;
}
const QString& earlierWords() {
    static const QString pattern =
        uR"re(\b(?:anticip\w*|adelant\w*|adiant\w*|antecip\w*|vorzieh\w*|vorverleg\w*|fruher|vervroeg\w*|eerder|earlier|sooner)\b|\bbring\s+forward\b|\bmove\s+up\b|\bpull\s+in\b|\bsposta\w*\s+(?:indietro|prima)\b|\bpiu\s+presto\b|\bplus\s+tot\b|\bnach\s+vorne\b)re"_s;
    return pattern;
}
const QString& amountAndUnit() {
    static const QString pattern =
        uR"re(\b(\d+|un|uno|una|due|tre|quattro|cinque|sei|sette|otto|nove|dieci|a|an|one|two|three|four|five|six|seven|eight|nine|ten|couple)[\s'’]+(minut\w*|min|or[ae]|hour\w*|hora\w*|heure\w*|stund\w*|uur|uren|giorn\w*|day\w*|dia\w*|jour\w*|tag\w*|dag\w*|settiman\w*|week\w*|weken|seman\w*|semaine\w*|woch\w*|mes\w*|month\w*|mois|monat\w*|maand\w*)\b)re"_s;
    return pattern;
}
}  // namespace

std::optional<RelativeShift> relativeShift(const QString& sentence) {
    const QString folded = foldedForm(sentence);
    const bool later = Rx::firstMatch(laterWords(), folded).has_value();
    const bool earlier = Rx::firstMatch(earlierWords(), folded).has_value();
    if (later == earlier) return std::nullopt;

    qint64 magnitude = 1;
    RelativeShift::Unit unit = RelativeShift::Unit::day;
    bool stated = false;
    if (const auto match = Rx::firstMatch(amountAndUnit(), folded)) {
        // "0 days" reads as one day.
        const qint64 count = NaturalLanguageTask::countFromWord(Rx::group(*match, 1, folded).value_or(u"1"_s));
        magnitude = std::max<qint64>(count, 1);
        unit = shiftUnit(Rx::group(*match, 2, folded).value_or(QString()));
        stated = true;
    }
    const QString unitName = QString(rawValue(unit)) + (magnitude >= 2 ? u"s"_s : QString());
    return RelativeShift{
        .amount = earlier ? -magnitude : magnitude,
        .unit = unit,
        .label = QString::number(magnitude) + u' ' + unitName + u' ' + (earlier ? u"earlier"_s : u"later"_s),
        .explicit_ = stated,
    };
}

RelativeShift::Unit shiftUnit(const QString& token) {
    static const QList<std::pair<QString, RelativeShift::Unit>> patterns{
        {uR"re(^(?:minut|min))re"_s, RelativeShift::Unit::minute},
        {uR"re(^(?:or[ae]|hour|hora|heure|stund|uur|uren))re"_s, RelativeShift::Unit::hour},
        {uR"re(^(?:settiman|week|weken|seman|semaine|woch))re"_s, RelativeShift::Unit::week},
        {uR"re(^(?:mes|month|mois|monat|maand))re"_s, RelativeShift::Unit::month},
    };
    for (const auto& [pattern, unit] : patterns) {
        if (Rx::firstMatch(pattern, token)) return unit;
    }
    return RelativeShift::Unit::day;
}

}  // namespace velmora::BulkCommandParser
