#include "capture/task_sentence_reader.h"

#include "capture/regex_cache.h"
#include "capture/sentence_text.h"
#include "capture/task_sentence_dates.h"
#include "capture/task_sentence_people.h"
#include "capture/task_sentence_priority.h"
#include "capture/text_forms.h"
#include "foundation/calendar.h"

namespace velmora::NaturalLanguageTask {
using namespace Qt::StringLiterals;

namespace {
constexpr auto kCaseInsensitive = QRegularExpression::CaseInsensitiveOption;

bool isQuoteMark(QChar c) { return c == u'"' || c == u'\u201C' || c == u'\u201D'; }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString removedMatches(QString text, const QString& pattern) {
    if (const auto rx = Rx::Cache::regex(pattern, kCaseInsensitive)) text.remove(*rx);
    return text;
}

bool hasDeadlineWord(const QString& prepared) {
    const auto rx = Rx::Cache::regex(uR"re(\b(entro|scadenz\w*|by|due|deadline|before|prima\s+di)\b)re"_s, kCaseInsensitive);
    return rx && rx->match(prepared).hasMatch();
}

// The moment a clock time gives: on the date found, or on today (tomorrow once it has passed).
QDateTime clockMoment(const ClockMatch& clock, const std::optional<DateMatch>& date, const QDateTime& now) {
    const Calendar calendar = Calendar::current();
    const QDateTime base = date ? date->date : now;
    QDateTime moment = calendar.bySettingTime(clock.hour, clock.minute, 0, base).value_or(base);
    if (!date && moment <= now) moment = calendar.adding(1, CalendarUnit::day, moment).value_or(moment);
    return moment;
}
}  // namespace

QString preparedSentence(const QString& linkFreeText) {
    return blankOut(quotedRanges(quoteMarkPositions(linkFreeText), linkFreeText.size()), foldedForm(linkFreeText));
}

NaturalTaskResult readSentence(const QString& text, const ParseOptions& options, bool split) {
    NaturalTaskResult result;
    result.raw = text.trimmed();

    QString working = result.raw;
    if (split) {
        DescriptionSplit parts = splitDescription(result.raw);
        working = std::move(parts.title);
        result.description = std::move(parts.description);
    }
    ChecklistSplit checklist = extractChecklist(working);
    result.checklist = std::move(checklist.items);
    ExtractedURLs links = extractURLs(checklist.text);
    result.urls = std::move(links.urls);
    const QString& linkFree = links.text;

    const QList<qint64> quoteMarks = quoteMarkPositions(linkFree);
    const QString prepared = preparedSentence(linkFree);
    result.lang = detectLanguage(prepared);

    QList<TextRange> cuts;
    const WorkspaceMatch workspace = findWorkspace(prepared, options.workspaces);
    result.workspace = workspace.workspace;
    if (workspace.range) cuts.append(*workspace.range);

    const CandidateIndex people = candidateIndex(options.members);
    const StickyMatch sticky = findStickyAssignee(prepared, people);
    result.stickyAssignee = sticky.assignee;
    if (sticky.range) cuts.append(*sticky.range);

    const NotifyMatch notify = findNotify(prepared, people);
    result.notify = {notify.notifySelf, notify.watchers};
    cuts += notify.ranges;

    QList<TextRange> excluded = notify.ranges;
    if (sticky.range) excluded.append(*sticky.range);
    if (workspace.range) excluded.append(*workspace.range);
    const AssigneeMatch named = findAssignees(prepared, people, excluded);
    result.ambiguousAssignees = named.ambiguous;
    cuts += named.ranges;
    if (sticky.assignee) {
        result.assignees.append(*sticky.assignee);
        for (const ParsedAssignee& person : named.assignees) {
            if (person.userId != sticky.assignee->userId) result.assignees.append(person);
        }
    } else {
        result.assignees = named.assignees;
    }

    excluded = named.ranges + notify.ranges;
    if (workspace.range) excluded.append(*workspace.range);
    const ProjectMatch project = findProject(prepared, options.projects, excluded);
    result.project = project.project;
    if (project.range) cuts.append(*project.range);

    const auto clock = findClockTime(prepared);
    QList<TextRange> clockRanges;
    if (clock) clockRanges.append(clock->range);
    const auto date = findDate(prepared, options.now, clockRanges);
    if (date) cuts.append(date->range);
    if (clock) cuts.append(clock->range);

    bool labelWithTime = false;
    if (date) result.deadline = date->date;
    if (clock) {
        const QDateTime moment = clockMoment(*clock, date, options.now);
        if (hasDeadlineWord(prepared)) {
            result.deadline = moment;
            labelWithTime = true;
        } else {
            result.scheduledAt = moment;
            result.deadline.reset();
        }
    }

    const PriorityReading priority = detectPriority(prepared, true);
    result.priority = priority.priority;
    result.priorityMatched = priority.matched;
    cuts += priority.ranges;

    QList<TextRange> durationExcluded = clockRanges;
    if (date) durationExcluded.append(date->range);
    if (const auto duration = findDuration(prepared, durationExcluded)) {
        result.durationMinutes = duration->minutes;
        cuts.append(duration->range);
    }

    // The marks leave the title; the quoted words stay.
    for (const qint64 mark : quoteMarks) cuts.append({mark, mark + 1});

    result.title = cleanTitle(cutOut(cuts, linkFree));
    if (result.title.isEmpty() && !result.urls.isEmpty()) result.title = linkTitle(result.urls.first());
    if (result.deadline) result.deadlineLabel = dateLabel(*result.deadline, result.lang, labelWithTime);
    if (result.scheduledAt) result.scheduledLabel = dateLabel(*result.scheduledAt, result.lang, true);
    return result;
}

NaturalTaskResult parse(const QString& text, const ParseOptions& options) {
    NaturalTaskResult first = readSentence(text, options, true);
    if (!first.title.isEmpty() || !first.description) return first;
    // Nothing before the colon survives as a title (only a person, say): read it whole.
    return readSentence(text, options, false);
}

QList<NaturalTaskResult> parseChain(const QString& text, const ParseOptions& options) {
    const ChainSplit chain = splitChain(text);
    QList<NaturalTaskResult> results;
    results.reserve(chain.parts.size());
    for (qsizetype i = 0; i < chain.parts.size(); ++i) {
        NaturalTaskResult result = parse(chain.parts[i], options);
        result.dependsOnIndex = chain.dependsOn.value(i);
        results.append(std::move(result));
    }

    std::optional<ParsedWorkspace> workspace;
    for (const NaturalTaskResult& result : results) {
        if (result.workspace) {
            workspace = result.workspace;
            break;
        }
    }
    if (workspace) {
        for (NaturalTaskResult& result : results) result.workspace = workspace;
    }

    std::optional<ParsedAssignee> carried;
    for (NaturalTaskResult& result : results) {
        if (result.stickyAssignee) carried = result.stickyAssignee;
        else if (carried && result.assignees.isEmpty()) result.assignees = {*carried};
    }
    return results;
}

ChainSplit splitChain(const QString& text) {
    struct Piece {
        QString text;
        std::optional<QChar> marker;
    };
    QList<Piece> pieces;
    qsizetype cursor = 0;
    std::optional<QChar> marker;
    if (const auto rx = Rx::Cache::regex(uR"re((?:\s+([<>]))+\s+)re"_s, QRegularExpression::NoPatternOption)) {
        auto matches = rx->globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            pieces.append({text.mid(cursor, match.capturedStart() - cursor), marker});
            const QString matched = match.captured(0);
            for (const QChar c : matched) {
                if (c == u'<' || c == u'>') {
                    marker = c;
                    break;
                }
            }
            cursor = match.capturedEnd();
        }
    }
    pieces.append({text.mid(cursor), marker});

    ChainSplit split;
    QList<std::optional<QChar>> markers;
    for (const Piece& piece : pieces) {
        const QString trimmed = piece.text.trimmed();
        if (trimmed.isEmpty()) continue;
        split.parts.append(trimmed);
        markers.append(markers.isEmpty() ? std::nullopt : piece.marker);
    }
    split.dependsOn = QList<std::optional<qint64>>(split.parts.size());
    for (qsizetype i = 1; i < split.parts.size(); ++i) {
        if (markers[i] == QChar(u'<')) split.dependsOn[i - 1] = i;
        else split.dependsOn[i] = i - 1;
    }
    return split;
}

DescriptionSplit splitDescription(const QString& text) {
    bool inQuotes = false;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (isQuoteMark(c)) {
            inQuotes = !inQuotes;
            continue;
        }
        if (c != u':' || inQuotes) continue;
        if (i + 1 < length && text[i + 1] == u'/') continue;  // a link's scheme
        if (i > 0 && i + 1 < length && isAsciiDigit(text[i - 1]) && isAsciiDigit(text[i + 1])) continue;  // 10:30
        const QString prefix = text.left(i);
        if (cleanTitle(prefix + u':').isEmpty()) continue;  // only a lead-in such as "task:"
        const QString rest = text.mid(i + 1).trimmed();
        if (!rest.isEmpty()) return {prefix, rest};
    }
    return {text, std::nullopt};
}

ChecklistSplit extractChecklist(const QString& text) {
    const auto rx = Rx::Cache::regex(uR"re(\s-(?=\S))re"_s, kCaseInsensitive);
    if (!rx) return {text, {}};
    QList<QRegularExpressionMatch> matches;
    auto it = rx->globalMatch(text);
    while (it.hasNext()) matches.append(it.next());
    if (matches.isEmpty()) return {text, {}};

    ChecklistSplit split;
    split.text = text.left(matches.first().capturedStart());
    for (qsizetype k = 0; k < matches.size(); ++k) {
        const qsizetype start = matches[k].capturedEnd();
        const qsizetype end = k + 1 < matches.size() ? matches[k + 1].capturedStart() : text.size();
        const QString item = text.mid(start, end - start).trimmed();
        if (!item.isEmpty()) split.items.append(upperCasedFirst(item));
    }
    return split;
}

QList<qint64> quoteMarkPositions(const QString& text) {
    QList<qint64> positions;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isQuoteMark(text[i])) positions.append(i);
    }
    return positions;
}

QList<TextRange> quotedRanges(const QList<qint64>& positions, qint64 length) {
    QList<TextRange> ranges;
    for (qsizetype i = 0; i < positions.size(); i += 2) {
        if (i + 1 < positions.size()) ranges.append({positions[i], positions[i + 1] + 1});
        else ranges.append({positions[i], length});
    }
    return ranges;
}

QList<TextStretch> quotedStretches(const QString& text) {
    QList<TextStretch> stretches;
    for (const TextRange& range : quotedRanges(quoteMarkPositions(text), text.size()))
        stretches.append({range.start, range.end - range.start});
    return stretches;
}

QString cleanTitle(const QString& text) {
    QString title = text;
    title = removedMatches(
        std::move(title),
        uR"re(^\s*(?:per favore,?\s*|please\s+)?(?:crea(?:mi)?|aggiungi(?:mi)?|fai|fammi|imposta|inserisci|metti|segna(?:ti)?|ricorda(?:mi)?|create|add|make|set ?up|new|remind(?:\s+me)?|remember)\s+(?:un|una|il|lo|la|mi|a|an|the|new|to)?\s*(?:nuov[oa])?\s*(?:task|attivit[aà]|todo|promemoria|nota|impegno|reminder|note)?\s*(?:di|per|che|to|for|that|:)?\s*)re"_s);
    title = removedMatches(std::move(title), uR"re(^\s*(?:task|todo|nota|note|promemoria|reminder)\s*[:-]\s*)re"_s);
    title = removedMatches(std::move(title), uR"re(^\s*(?:di|per|a|ad|che|to|for|that)\s+)re"_s);
    title = removedMatches(std::move(title), uR"re(^[\s,;:–—-]+)re"_s);
    title = removedMatches(std::move(title), uR"re([\s,;:–—-]+$)re"_s);
    for (;;) {
        QString shorter = removedMatches(
            title, uR"re(\s+(?:per|a|ad|con|di|da|in|entro|il|la|lo|le|gli|i|e|al|alla|allo|ai|for|to|with|by|on|at|the|a|an|and)$)re"_s);
        if (shorter == title) break;
        title = std::move(shorter);
    }
    return upperCasedFirst(title.trimmed());
}

}  // namespace velmora::NaturalLanguageTask
