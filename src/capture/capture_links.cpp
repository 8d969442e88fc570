#include "capture/capture_links.h"

#include <algorithm>

#include "capture/regex_cache.h"
#include "capture/sentence_text.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

bool containsIgnoringCase(const QStringList& list, const QString& text) {
    return std::any_of(list.begin(), list.end(),
                       [&](const QString& item) { return item.compare(text, Qt::CaseInsensitive) == 0; });
}

// Runs of " > " or " < " before the paste: each one starts the next chained task.
qint64 segmentBefore(const QString& prefix) {
    return Rx::countMatches(uR"re((?:\s+([<>]))+\s+)re"_s, prefix, QRegularExpression::NoPatternOption);
}

}  // namespace

std::optional<QString> CaptureLinks::absorb(const QString& before, const QString& after) {
    const auto extracted = NaturalLanguageTask::extractPastedURLs(before, after);
    if (!extracted) return std::nullopt;
    const qint64 segment = segmentBefore(after.left(std::clamp<qint64>(extracted->offset, 0, after.size())));
    for (const QString& url : extracted->urls) {
        const bool known = std::any_of(pasted.begin(), pasted.end(), [&](const Pasted& entry) {
            return entry.url.compare(url, Qt::CaseInsensitive) == 0;
        });
        if (!known) pasted.append({url, segment});
    }
    return extracted->text;
}

QList<NaturalTaskResult> CaptureLinks::apply(QList<NaturalTaskResult> results) const {
    if (pasted.isEmpty() || results.isEmpty()) return results;
    for (const Pasted& link : pasted) {
        NaturalTaskResult& target = results[std::clamp<qint64>(link.segment, 0, results.size() - 1)];
        if (!containsIgnoringCase(target.urls, link.url)) target.urls.append(link.url);
    }
    return results;
}

QString CaptureLinks::textOrFirstLink(const QString& typed) const {
    if (!typed.trimmed().isEmpty()) return typed;
    if (!pasted.isEmpty()) return pasted.first().url;
    return typed;
}

NaturalTaskResult applyingPicks(NaturalTaskResult result, const NamePicks& picks) {
    QList<AmbiguousAssignee> kept;
    for (const AmbiguousAssignee& ambiguity : result.ambiguousAssignees) {
        const auto pick = picks.constFind(ambiguity.text);
        const bool candidate = pick != picks.cend() &&
                               std::any_of(ambiguity.candidates.begin(), ambiguity.candidates.end(),
                                           [&](const ParsedAssignee& c) { return c.userId == pick->userId; });
        if (!candidate) {
            kept.append(ambiguity);
            continue;
        }
        const bool assigned = std::any_of(result.assignees.begin(), result.assignees.end(),
                                          [&](const ParsedAssignee& a) { return a.userId == pick->userId; });
        if (!assigned) result.assignees.append(*pick);
    }
    result.ambiguousAssignees = kept;
    return result;
}

QList<NaturalTaskResult> applyAmbiguousPicks(const NamePicks& picks, QList<NaturalTaskResult> results) {
    if (picks.isEmpty()) return results;
    for (NaturalTaskResult& result : results) result = applyingPicks(std::move(result), picks);
    return results;
}

}  // namespace velmora
