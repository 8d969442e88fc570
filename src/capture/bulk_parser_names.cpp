// The teammates and projects a bulk sentence names, where, and whether the sentence marks each as
// the target of the change ("to Elena", "@elena", "in Web", "#Design").
#include "capture/bulk_command_parser.h"

#include <algorithm>

#include "capture/name_search.h"
#include "capture/task_sentence_people.h"
#include "capture/text_forms.h"

namespace velmora::BulkCommandParser {
using namespace Qt::StringLiterals;

namespace {
template <class Hit>
QList<Hit> inSentenceOrder(QList<Hit> hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.range.start < b.range.start; });
    return hits;
}
}  // namespace

// The task sentence's candidates without nicknames: full name, first word, or the e-mail's forms,
// in the same order and with the same display names. AI members are named like anyone else.
QList<MemberCandidate> memberCandidates(const QList<MemberLite>& members) {
    QList<MemberLite> withoutNicknames = members;
    for (MemberLite& member : withoutNicknames) member.nickname.reset();
    QList<MemberCandidate> candidates;
    for (const auto& candidate : NaturalLanguageTask::memberCandidates(withoutNicknames)) {
        candidates.append({candidate.userId, candidate.name, candidate.needle});
    }
    return candidates;
}

QList<MemberHit> memberHits(const QString& folded, const QList<MemberLite>& members) {
    static const QString leadIn =
        uR"re((?:(?:\b(a|ad|to|di|of|per|assegnat[io]\s+a|assigned\s+to)\s+)|@\s*)?\b)re"_s;
    const NameHaystack haystack(folded);
    QList<MemberHit> hits;
    QList<TextRange> taken;
    QSet<QUuid> found;
    for (const MemberCandidate& candidate : memberCandidates(members)) {
        if (found.contains(candidate.userId)) continue;
        const auto match = nameMatch(leadIn, foldedKey(candidate.needle), uR"re(\b)re"_s, haystack);
        if (!match) continue;
        // Only the first occurrence counts; a taken stretch leaves the member to a shorter form.
        const TextRange range = TextRange::of(*match);
        if (overlapsAny(range, taken)) continue;
        const QString preposition = lowerCased(match->captured(1));
        const bool targetish = match->captured(0).contains(u'@') || preposition == u"a"_s || preposition == u"ad"_s ||
                               preposition == u"to"_s;
        hits.append({candidate.userId, candidate.name, range, targetish});
        taken.append(range);
        found.insert(candidate.userId);
    }
    return inSentenceOrder(std::move(hits));
}

QList<ProjectHit> projectHits(const QString& folded, const QList<ProjectLite>& projects) {
    static const QString leadIn = uR"re(((?:\b(?:nel progetto|nel|in project|into|in|to|su|verso)\s+|#\s*))?#?\b)re"_s;
    QList<ProjectLite> kept;
    for (const ProjectLite& project : projects) {
        if (characterCount(trimmedOfSpaces(project.name)) >= 2) kept.append(project);
    }
    const NameHaystack haystack(folded);
    QList<ProjectHit> hits;
    QList<TextRange> taken;
    for (const ProjectLite& project : longestNameFirst(kept)) {
        const auto match = nameMatch(leadIn, foldedKey(trimmedOfSpaces(project.name)), uR"re(\b)re"_s, haystack);
        if (!match) continue;
        const TextRange range = TextRange::of(*match);
        if (overlapsAny(range, taken)) continue;
        hits.append({project.id, project.name, range, match->capturedStart(1) >= 0});
        taken.append(range);
    }
    return inSentenceOrder(std::move(hits));
}

}  // namespace velmora::BulkCommandParser
