#include "capture/bulk_command_parser.h"

#include <QLocale>

#include "capture/regex_cache.h"
#include "capture/sentence_text.h"
#include "capture/task_sentence_dates.h"
#include "capture/task_sentence_priority.h"
#include "capture/text_forms.h"

namespace velmora::BulkCommandParser {
using namespace Qt::StringLiterals;

namespace {
bool matches(const QString& pattern, const QString& text) { return Rx::firstMatch(pattern, text).has_value(); }

// "remove the deadline": a deadline command even though the delete row matches first.
const QString& clearingPhrase() {
    static const QString pattern =
        uR"re(\b(rimuovi|togli|elimina|clear|remove|drop)\s+(?:l[ae]\s+|l'|the\s+|una\s+|il\s+|a\s+)?(scadenz\w*|deadline|due\s*date|data\s+di\s+scadenza)\b)re"_s;
    return pattern;
}
// The looser form that makes a deadline command without a date clear it.
const QString& clearingWords() {
    static const QString pattern =
        uR"re(\b(rimuovi|togli|elimina|clear|remove|drop)\b[^.]*\b(scadenza|deadline|data|due)\b)re"_s;
    return pattern;
}
const QString& doneWords() {
    static const QString pattern =
        uR"re(\b(completat[io]|complet[ae]d|don[e]|fatt[io]|chius[io]|closed)\b)re"_s;
    return pattern;
}
const QString& openWords() {
    static const QString pattern =
        uR"re(\b(apert[io]|da\s+fare|open|todo|to-?do|not\s+done|incompleti?)\b)re"_s;
    return pattern;
}
const QString& toMe() {
    static const QString pattern =
        uR"re(\b(a\s+me|to\s+me|to\s+myself|\bmine\b)\b)re"_s;
    return pattern;
}
const QString& mediumWords() {
    static const QString pattern =
        uR"re(\b(medi[ao]|normal(?:e)?|standard)\b)re"_s;
    return pattern;
}
const QString& mineWords() {
    static const QString pattern =
        uR"re(\b(?:mie[i]?|mi[oa])\b|\bmy\s+(?:\w+\s+){0,2}(?:task|to-?do|attivit|item|thing)\w*|\bassegnat[io]\s+a\s+me\b|\bassigned\s+to\s+me\b)re"_s;
    return pattern;
}
const QString& unassignedWords() {
    static const QString pattern =
        uR"re(\b(non\s+assegnat\w*|senza\s+assegnatar\w*|unassigned|no\s+assignee|nobody'?s?)\b)re"_s;
    return pattern;
}
const QString& everywhereWords() {
    static const QString pattern =
        uR"re(\b(ovunque|everywhere|tutta\s+la\s+workspace|all\s+projects)\b)re"_s;
    return pattern;
}
const QString& excludingWords() {
    static const QString pattern =
        uR"re(\b(non|not|senza|no|escludi|exclud\w*|tranne|eccetto|except|salvo|purche\s+non|a\s+patto\s+che\s+non\s+sian[oi]?)\b[\s\w]{0,15}?\b(urgent\w*|prioritar\w*|important\w*|prio\w*|critic\w*|alta\s+priorit\w*|high\s+priorit\w*|massima\s+priorit\w*|bass[ao]\s+priorit\w*|low\s+priorit\w*|asap)\b)re"_s;
    return pattern;
}

struct VerbMatch {
    BulkVerb verb;
    TextRange range;
};

// The row whose match starts earliest; on equal starts the higher row keeps it.
std::optional<VerbMatch> findVerb(const QString& folded) {
    std::optional<VerbMatch> best;
    for (const VerbRow& row : verbTable()) {
        for (const QString& pattern : row.patterns) {
            const auto match = Rx::firstMatch(pattern, folded);
            if (!match) continue;
            const TextRange range = TextRange::of(*match);
            if (!best || range.start < best->range.start) best = VerbMatch{row.verb, range};
        }
    }
    return best;
}

// The status a sentence names. The words that chose the verb are not read again: "mark as done
// my tasks" names the verb, not tasks that are done already.
std::optional<BulkStatusFilter> statusWord(const QString& folded, const std::optional<TextRange>& verbRange) {
    const QString text = verbRange ? NaturalLanguageTask::blankOut({*verbRange}, folded) : folded;
    if (matches(doneWords(), text)) return BulkStatusFilter::done;
    if (matches(openWords(), text)) return BulkStatusFilter::open;
    return std::nullopt;
}

// An ICU locale name for the user's locale ("C" has none of its own).
QString userLocaleName() {
    const QLocale locale;
    return locale.language() == QLocale::C ? u"en_US_POSIX"_s : locale.name();
}

void readTarget(BulkCommand& command, const QString& folded, const BulkParseContext& context,
                const QList<MemberHit>& members, const QList<ProjectHit>& projects,
                const std::optional<RelativeShift>& shift) {
    BulkAction& action = command.action;
    switch (action.verb) {
    case BulkVerb::assign: {
        std::optional<MemberHit> target;
        for (const MemberHit& hit : members) {
            if (hit.targetish) target = hit;
        }
        if (!target && !members.isEmpty()) target = members.last();
        if (target) {
            action.assignee = ParsedAssignee{target->userId, target->name, std::nullopt, std::nullopt};
        } else if (context.currentUserId && matches(toMe(), folded)) {
            action.assignee = ParsedAssignee{*context.currentUserId, u"you"_s, std::nullopt, std::nullopt};
        } else {
            command.needsTarget = true;
        }
        return;
    }
    case BulkVerb::move: {
        std::optional<ProjectHit> target;
        for (const ProjectHit& hit : projects) {
            if (!hit.targetish) continue;
            target = hit;
            break;
        }
        if (!target && !projects.isEmpty()) target = projects.last();
        if (target) action.project = ParsedProject{target->id, target->name};
        else command.needsTarget = true;
        return;
    }
    case BulkVerb::priority: {
        const auto reading = NaturalLanguageTask::detectPriority(folded, false);
        if (reading.matched) action.priority = reading.priority;
        else if (matches(mediumWords(), folded)) action.priority = TaskPriority::medium;
        else command.needsTarget = true;
        return;
    }
    case BulkVerb::deadline: {
        const auto date = NaturalLanguageTask::findDate(folded, context.now, {});
        if (shift && shift->explicit_) {
            action.deadlineShift = shift;
        } else if (date) {
            action.deadline = date->date;
            action.deadlineLabel = dateLabel(date->date);
        } else if (shift) {
            action.deadlineShift = shift;
        } else if (matches(clearingWords(), folded)) {
            action.clearsDeadline = true;
        } else {
            command.needsTarget = true;
        }
        return;
    }
    case BulkVerb::complete:
    case BulkVerb::reopen:
    case BulkVerb::delete_: return;
    }
}

void readPerson(BulkCommand& command, const QString& folded, const BulkParseContext& context,
                const QList<MemberHit>& members) {
    const std::optional<QUuid> assignee =
        command.action.assignee ? std::optional(command.action.assignee->userId) : std::nullopt;
    BulkSelector& selector = command.selector;
    for (const MemberHit& hit : members) {
        if (assignee && hit.userId == *assignee) continue;
        selector.assigneeId = hit.userId;
        selector.assigneeName = hit.name;
        return;
    }
    if (context.currentUserId && matches(mineWords(), folded) && assignee != context.currentUserId) {
        selector.assigneeId = context.currentUserId;
        selector.assigneeName = u"you"_s;
        return;
    }
    if (matches(unassignedWords(), folded)) selector.unassigned = true;
}

void readProject(BulkCommand& command, const QString& folded, const BulkParseContext& context,
                 const QList<ProjectHit>& projects) {
    const std::optional<QUuid> target = command.action.project ? std::optional(command.action.project->id) : std::nullopt;
    BulkSelector& selector = command.selector;
    for (const ProjectHit& hit : projects) {
        if (target && hit.id == *target) continue;
        selector.projectId = hit.id;
        selector.projectName = hit.name;
        return;
    }
    if (context.currentProjectId && command.action.verb != BulkVerb::move && !matches(everywhereWords(), folded)) {
        selector.projectId = context.currentProjectId;
    }
}

std::optional<BulkStatusFilter> defaultStatus(BulkVerb verb) {
    switch (verb) {
    case BulkVerb::reopen: return BulkStatusFilter::done;
    case BulkVerb::delete_: return std::nullopt;
    default: return BulkStatusFilter::open;
    }
}
}  // namespace

const QList<VerbRow>& verbTable() {
    static const QList<VerbRow> table{
        {BulkVerb::delete_, {uR"re(\b(elimina|cancella|rimuovi|delete|remove|trash)\b)re"_s}},
        {BulkVerb::complete,
         {uR"re(\b(segna\s+(?:come\s+)?(?:completat[io]|fatt[io]|don[e]?))\b)re"_s,
          uR"re(\b(completa|chiudi|termina|complete|finish|mark\s+(?:as\s+)?done|mark\s+complete)\b)re"_s}},
        {BulkVerb::reopen, {uR"re(\b(riapri|reopen|riattiva|mark\s+(?:as\s+)?(?:todo|open|not\s+done))\b)re"_s}},
        {BulkVerb::move, {uR"re(\b(sposta|muovi|move|trasferisci)\b)re"_s}},
        {BulkVerb::priority, {uR"re(\b(priorita|priority|prioritizza|prioritize)\b)re"_s}},
        {BulkVerb::deadline,
         {uR"re(\b(scadenz\w*|deadline|due\s*date|posticip\w*|rimand\w*|rinvi\w*|anticip\w*|rischedul\w*|ripianific\w*|reschedul\w*|postpon\w*|snooze\w*|set\s+(?:the\s+)?due)\b)re"_s}},
        {BulkVerb::assign, {uR"re(\b(assegna|riassegna|assign|reassign|give\s+to)\b)re"_s}},
    };
    return table;
}

const QSet<BulkTiming>& dueTimings() {
    static const QSet<BulkTiming> timings{BulkTiming::dueToday, BulkTiming::dueTomorrow, BulkTiming::dueThisWeek};
    return timings;
}

std::optional<BulkCommand> parse(const QString& sentence, const BulkParseContext& context) {
    const QString folded = foldedForm(sentence);
    const std::optional<VerbMatch> found = findVerb(folded);
    const std::optional<RelativeShift> shift = relativeShift(sentence);
    if (!found && !shift) return std::nullopt;

    BulkVerb verb = found ? found->verb : BulkVerb::deadline;
    if (matches(clearingPhrase(), folded) || shift) verb = BulkVerb::deadline;

    const QList<MemberHit> members = memberHits(folded, context.members);
    const QList<ProjectHit> projects = projectHits(folded, context.projects);
    const std::optional<BulkTiming> timingFound = timing(folded);
    const std::optional<BulkStatusFilter> status =
        statusWord(folded, found ? std::optional(found->range) : std::nullopt);

    BulkCommand command;
    command.action.verb = verb;
    readTarget(command, folded, context, members, projects, shift);
    readPerson(command, folded, context, members);
    if (verb != BulkVerb::priority) {
        if (const auto filter = priorityFilter(sentence)) {
            if (filter->excluded) command.selector.excludePriority = filter->priority;
            else command.selector.priority = filter->priority;
        }
    }
    readProject(command, folded, context, projects);
    const bool namesNewDate = verb == BulkVerb::deadline && !command.action.deadlineShift;
    if (timingFound && !(namesNewDate && dueTimings().contains(*timingFound))) command.selector.timing = timingFound;
    command.selector.hasDeadline = command.action.deadlineShift.has_value();
    command.selector.status = status ? status : defaultStatus(verb);
    return command;
}

std::optional<BulkTiming> timing(const QString& folded) {
    static const QList<std::pair<QString, BulkTiming>> patterns{
        {uR"re(\b(senza\s+scadenza|senza\s+data|no\s+deadline|without\s+(?:a\s+)?deadline|undated|no\s+due\s+date)\b)re"_s,
         BulkTiming::noDeadline},
        {uR"re(\b(in\s+ritardo|scadut[io]|arretrat[io]|overdue|late|past\s+due)\b)re"_s, BulkTiming::overdue},
        {uR"re(\b(scad\w*\s+questa\s+settimana|in\s+scadenza\s+questa\s+settimana|due\s+this\s+week)\b)re"_s,
         BulkTiming::dueThisWeek},
        {uR"re(\b(scad\w*\s+domani|in\s+scadenza\s+domani|due\s+tomorrow)\b)re"_s, BulkTiming::dueTomorrow},
        {uR"re(\b(scad(?:e|ono)\s+oggi|in\s+scadenza\s+oggi|due\s+today|due\s+now)\b)re"_s, BulkTiming::dueToday},
    };
    for (const auto& [pattern, value] : patterns) {
        if (matches(pattern, folded)) return value;
    }
    return std::nullopt;
}

std::optional<PriorityFilter> priorityFilter(const QString& sentence) {
    const QString folded = foldedForm(sentence);
    const auto reading = NaturalLanguageTask::detectPriority(folded, false);
    if (!reading.matched) return std::nullopt;
    return PriorityFilter{reading.priority, matches(excludingWords(), folded)};
}

QString dateLabel(const QDateTime& date) { return NaturalLanguageTask::dayLabel(date, userLocaleName()); }

}  // namespace velmora::BulkCommandParser
