#include "capture/task_sentence_priority.h"

#include <algorithm>

#include "capture/regex_cache.h"
#include "capture/text_forms.h"

namespace velmora::NaturalLanguageTask {
using namespace Qt::StringLiterals;

namespace {
constexpr auto kCaseInsensitive = QRegularExpression::CaseInsensitiveOption;

const QString& highPattern() {
    static const QString pattern = uR"re(\b(?:)re"_s + highPriorityWords().join(u'|') + uR"re()\b)re"_s;
    return pattern;
}

const QString& lowPattern() {
    static const QString pattern = uR"re(\b(?:)re"_s + lowPriorityWords().join(u'|') + uR"re()\b)re"_s;
    return pattern;
}

std::optional<TextRange> firstRange(const QString& pattern, const QString& text) {
    const auto match = Rx::firstMatch(pattern, text);
    if (!match) return std::nullopt;
    return TextRange::of(*match);
}

bool isHourUnit(const QString& unit) {
    const auto hours = Rx::Cache::regex(u"^(?:h|hr|hour|or)"_s, kCaseInsensitive);
    return hours && hours->match(lowerCased(unit)).hasMatch();
}

// The minutes a number and its unit make; none unless finite, above 0 and within 64 bits.
std::optional<qint64> minutesOf(const QString& number, const QString& unit) {
    QString decimal = number;
    decimal.replace(u',', u'.');
    const auto value = decimalNumber(decimal);
    if (!value || !(*value > 0)) return std::nullopt;
    return roundedToInteger(isHourUnit(unit) ? *value * 60 : *value);
}

}  // namespace

const QStringList& highPriorityWords() {
    static const QStringList words{
        u"alta priorita"_s, u"massima priorita"_s, u"priorita (?:alta|massima|assoluta)"_s, u"assoluta priorita"_s,
        u"high(?:est)? priority"_s, u"top priority"_s, u"high prio"_s, u"high urgency"_s, u"alta prioridad"_s,
        u"maxima prioridad"_s, u"prioridad (?:alta|maxima)"_s, u"alta prioridade"_s, u"maxima prioridade"_s,
        u"prioridade (?:alta|maxima)"_s, u"haute priorite"_s, u"priorite (?:haute|elevee|maximale)"_s,
        u"priorite elevee"_s, u"hohe prioritat"_s, u"hochste prioritat"_s, u"hoge prioriteit"_s, u"al piu presto"_s,
        u"(?:il )?prima possibile"_s, u"appena possibile"_s, u"quanto prima"_s, u"as soon as possible"_s,
        u"lo antes posible"_s, u"lo mas pronto posible"_s, u"cuanto antes"_s, u"sin falta"_s,
        u"o mais rapido possivel"_s, u"o mais breve possivel"_s, u"o quanto antes"_s, u"des que possible"_s,
        u"dans les plus brefs delais"_s, u"au plus vite"_s, u"au plus tot"_s, u"so schnell wie moglich"_s,
        u"so bald wie moglich"_s, u"zo snel mogelijk"_s, u"time.?sensitive"_s,
        u"non (?:puo|posso|possiamo|si puo) (?:piu )?aspettare"_s, u"non c'?e tempo"_s, u"non si puo rimandare"_s,
        u"non rimandabile"_s, u"improrogabile"_s, u"inderogabile"_s, u"tassativ[oa]"_s, u"tassativamente"_s,
        u"can(?:'|no)?t wait"_s, u"no time to (?:lose|waste)"_s, u"sta per scadere"_s, u"scadenza imminente"_s,
        u"imminente"_s, u"inminente"_s, u"imminent"_s, u"emergenz[ae]"_s, u"emergency"_s, u"emergencia"_s,
        u"notfall"_s, u"noodgeval"_s, u"urgenz[ae]"_s, u"urgenc(?:e|es|ia|ias|y)"_s, u"panic(?:o|os|king|ked|s)?"_s,
        u"bloccant[ei]"_s, u"bloqueante"_s, u"bloquant"_s, u"blocker"_s, u"show.?stopper"_s, u"p[01]"_s,
        u"sev.?[01]"_s, u"mi raccomando"_s, u"unbedingt"_s, u"urgent(?:e|i|es|issim[oa])?"_s, u"urgentemente"_s,
        u"prioritari[oa]"_s, u"prioritaire"_s, u"important(?:es?)?"_s, u"importantissim[oa]"_s, u"critic[oa]"_s,
        u"critical"_s, u"critique"_s, u"kritisch"_s, u"kritiek"_s, u"dringend"_s, u"dringlich"_s, u"wichtig"_s,
        u"belangrijk"_s, u"spoed(?:eisend)?"_s, u"subito"_s, u"sofort"_s, u"eilt"_s, u"eilig"_s, u"hochste eile"_s,
        u"asap"_s,
    };
    return words;
}

const QStringList& lowPriorityWords() {
    static const QStringList words{
        u"bassa priorita"_s, u"minima priorita"_s, u"priorita (?:bassa|minima)"_s, u"poco importante"_s,
        u"non (?:e |sono )?prioritari[oa]"_s, u"low priority"_s, u"low prio"_s, u"low urgency"_s,
        u"not a priority"_s, u"baja prioridad"_s, u"prioridad baja"_s, u"baixa prioridade"_s,
        u"prioridade baixa"_s, u"basse priorite"_s, u"faible priorite"_s, u"priorite (?:basse|faible)"_s,
        u"niedrige prioritat"_s, u"geringe prioritat"_s, u"lage prioriteit"_s, u"non urgente"_s,
        u"non (?:e|era|sia|sara) urgente"_s, u"(?:niente|nulla) di urgente"_s, u"nothing urgent"_s, u"not urgent"_s,
        u"no urgente"_s, u"nada urgente"_s, u"nao urgente"_s, u"non urgent"_s, u"pas urgent"_s,
        u"rien d'?urgent"_s, u"nicht dringend"_s, u"nicht eilig"_s, u"niet dringend"_s, u"niet urgent"_s,
        u"(?:nessuna|senza) urgenza"_s, u"sin urgencia"_s, u"sem urgencia"_s, u"quando puoi"_s, u"quando puder"_s,
        u"when you can"_s, u"whenever"_s, u"cuando puedas"_s, u"quand tu peux"_s, u"quand tu pourras"_s,
        u"wenn du zeit hast"_s, u"wanneer je kunt"_s, u"con calma"_s, u"senza fretta"_s, u"sem pressa"_s,
        u"sin prisa"_s, u"sin apuro"_s, u"sans urgence"_s, u"keine eile"_s, u"geen haast"_s, u"no rush"_s,
        u"no hurry"_s, u"quando (?:hai|avete|trovi|trovate|c'?e) tempo"_s, u"se (?:hai|avete) tempo"_s,
        u"quando (?:hai|avete) un attimo"_s, u"(?:quando|se) riesci"_s, u"quando capita"_s, u"quando ti va"_s,
        u"when you (?:get|have) (?:a |the )?(?:chance|time|minute|moment|sec)"_s,
        u"if you (?:get|have) (?:a |the )?(?:chance|time|minute|moment)"_s, u"if there'?s time"_s,
        u"si tienes tiempo"_s, u"cuando tengas tiempo"_s, u"si tu as le temps"_s, u"quand tu auras le temps"_s,
        u"wenn du (?:mal )?zeit hast"_s, u"bei gelegenheit"_s, u"als je tijd hebt"_s, u"se tiver tempo"_s,
        u"quando tiver tempo"_s, u"nessuna fretta"_s, u"non c'?e fretta"_s, u"no (?:hay|corre) prisa"_s,
        u"nao (?:ha|tem) pressa"_s, u"pas presse"_s, u"kein stress"_s, u"geen stress"_s, u"hat zeit"_s,
        u"prima o poi"_s, u"un giorno o l'?altro"_s, u"in un secondo momento"_s, u"in seconda battuta"_s,
        u"con comodo"_s, u"in fondo alla lista"_s, u"at some point"_s, u"eventually"_s, u"down the (?:line|road)"_s,
        u"(?:on the )?back burner"_s, u"nice.?to.?have"_s, u"when things calm down"_s, u"en algun momento"_s,
        u"a l'?occasion"_s, u"un de ces jours"_s, u"someday"_s, u"some day"_s, u"algun dia"_s, u"algum dia"_s,
        u"plus tard"_s, u"irgendwann"_s, u"ooit"_s, u"backlog"_s, u"unwichtig"_s,
    };
    return words;
}

PriorityReading detectPriority(const QString& text, bool exclamations) {
    PriorityReading reading;
    const auto high = firstRange(highPattern(), text);
    if (high) reading.ranges.append(*high);
    const auto low = firstRange(lowPattern(), text);
    if (low) reading.ranges.append(*low);

    if (low) reading = {TaskPriority::low, true, reading.ranges};
    else if (high) reading = {TaskPriority::high, true, reading.ranges};

    if (exclamations) {
        if (const auto marks = Rx::Cache::regex(u"!+"_s, kCaseInsensitive)) {
            auto runs = marks->globalMatch(text);
            bool any = false;
            while (runs.hasNext()) {
                reading.ranges.append(TextRange::of(runs.next()));
                any = true;
            }
            if (any) {
                reading.priority = TaskPriority::high;
                reading.matched = true;
            }
        }
    }
    return reading;
}

std::optional<DurationMatch> findDuration(const QString& text, const QList<TextRange>& excluded) {
    // The "=" form decides alone, even when it gives no length.
    if (const auto equals = Rx::Cache::regex(uR"re(=\s*(\d+(?:[.,]\d+)?)\s*(h|hrs?|hours?|or[ae]|m|min\w*)?)re"_s,
                                             kCaseInsensitive)) {
        const QRegularExpressionMatch match = equals->match(text);
        if (match.hasMatch()) {
            const auto minutes = minutesOf(match.captured(1), Rx::group(match, 2, text).value_or(QString()));
            if (!minutes || *minutes <= 0) return std::nullopt;
            return DurationMatch{*minutes, TextRange::of(match)};
        }
    }

    const auto phrases = Rx::Cache::regex(
        uR"re((?:\b(?:per|for|da)\s+)?\b(\d+(?:[.,]\d+)?)\s*(h|hrs?|hours?|or[ae]|min(?:s|uti|uto|utes?)?)(?![a-z])(?:\s*(\d{1,2})\s*(?:m|min(?:s|uti|uto|utes?)?)?(?![a-z\d]))?)re"_s,
        kCaseInsensitive);
    if (!phrases) return std::nullopt;
    const auto pointInTime = Rx::Cache::regex(uR"re(\b(?:tra|fra|in|entro|dopo|within|after)\s*$)re"_s, kCaseInsensitive);
    auto matches = phrases->globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const TextRange range = TextRange::of(match);
        if (std::any_of(excluded.cbegin(), excluded.cend(), [&](const TextRange& other) { return other.overlaps(range); }))
            continue;
        if (pointInTime && pointInTime->match(text.left(range.start)).hasMatch()) continue;
        const QString unit = match.captured(2);
        auto minutes = minutesOf(match.captured(1), unit);
        if (!minutes) continue;
        if (const auto extra = Rx::group(match, 3, text)) {
            if (!isHourUnit(unit)) continue;  // extra minutes only follow an hour amount
            const auto extraMinutes = decimalInteger(*extra);
            if (!extraMinutes) continue;
            qint64 sum = 0;
            if (__builtin_add_overflow(*minutes, *extraMinutes, &sum)) continue;
            minutes = sum;
        }
        if (*minutes <= 0) continue;
        return DurationMatch{*minutes, range};
    }
    return std::nullopt;
}

DetectedLang detectLanguage(const QString& text) {
    const qsizetype english = Rx::countMatches(
        uR"re(\b(the|to|for|by|task|remind|tomorrow|today|tonight|next|create|add|please|send|call|finish|with|and)\b)re"_s,
        text);
    const qsizetype italian = Rx::countMatches(
        uR"re(\b(il|la|lo|per|entro|task|ricorda|domani|oggi|stasera|prossim[oa]|crea|aggiungi|manda|chiama|con|e|del|della)\b)re"_s,
        text);
    return english > italian ? DetectedLang::en : DetectedLang::it;
}

}  // namespace velmora::NaturalLanguageTask
