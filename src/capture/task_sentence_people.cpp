#include "capture/task_sentence_people.h"

#include <QHash>

#include <algorithm>

#include "capture/name_search.h"
#include "capture/regex_cache.h"
#include "capture/sentence_text.h"
#include "capture/task_sentence_reader.h"
#include "capture/text_forms.h"

namespace velmora::NaturalLanguageTask {
using namespace Qt::StringLiterals;

namespace {
constexpr auto kCaseInsensitive = QRegularExpression::CaseInsensitiveOption;

ParsedAssignee assigneeOf(const MemberCandidate& candidate, bool withEmail = false) {
    return {candidate.userId, candidate.name, candidate.nickname, withEmail ? candidate.email : std::nullopt};
}

bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
}  // namespace

const QSet<QString>& genericMailboxNames() {
    static const QSet<QString> names{
        u"info"_s,      u"admin"_s,   u"team"_s,     u"hello"_s,  u"hi"_s,       u"contact"_s,  u"support"_s, u"sales"_s,
        u"help"_s,      u"office"_s,  u"mail"_s,     u"email"_s,  u"noreply"_s,  u"donotreply"_s, u"billing"_s,
        u"accounts"_s,  u"account"_s, u"hr"_s,       u"jobs"_s,   u"careers"_s,  u"marketing"_s, u"ciao"_s,
    };
    return names;
}

QStringList emailNeedles(const QString& email) {
    const QStringList parts = email.split(u'@', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return {};
    const QString local = lowerCased(parts.first());
    if (local.isEmpty() || genericMailboxNames().contains(canonicalForm(local))) return {};

    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < local.size(); ++i) {
        const qsizetype width = local[i].isHighSurrogate() && i + 1 < local.size() && local[i + 1].isLowSurrogate() ? 2 : 1;
        const char32_t c = width == 2 ? QChar::surrogateToUcs4(local[i], local[i + 1]) : local[i].unicode();
        if (c == u'.' || c == u'_' || c == u'+' || c == u'-' || QChar::category(c) == QChar::Number_DecimalDigit) {
            if (!piece.isEmpty()) pieces.append(piece);
            piece.clear();
        } else {
            piece += QStringView(local).mid(i, width);
        }
        i += width - 1;
    }
    if (!piece.isEmpty()) pieces.append(piece);

    const auto letters = Rx::Cache::regex(u"^[a-z]{2,}$"_s, kCaseInsensitive);
    QStringList kept;
    for (const QString& p : pieces) {
        if (letters && letters->match(p).hasMatch()) kept.append(p);
    }
    if (kept.size() < 2) return kept;

    QStringList needles;
    const auto addOnce = [&](const QString& needle) {
        const bool present = std::any_of(needles.cbegin(), needles.cend(),
                                         [&](const QString& n) { return canonicallyEqual(n, needle); });
        if (!present) needles.append(needle);
    };
    addOnce(kept.join(u' '));
    for (const QString& p : kept) addOnce(p);
    return needles;
}

QList<MemberCandidate> memberCandidates(const QList<MemberLite>& members) {
    QList<MemberCandidate> candidates;
    for (const MemberLite& member : members) {
        const QString fullName = trimmedOfSpaces(member.fullName.value_or(QString()));
        const QString nickname = trimmedOfSpaces(member.nickname.value_or(QString()));
        const bool isAi = member.kind == MemberKind::ai;
        const MemberCandidate base{
            .userId = member.userId,
            .name = fullName.isEmpty() ? member.email : fullName,
            .nickname = nickname.isEmpty() ? std::nullopt : std::optional(nickname),
            .email = isAi ? std::nullopt : std::optional(member.email),
            .needle = {},
            .requiresAt = isAi,
        };
        const auto add = [&](const QString& needle) {
            MemberCandidate candidate = base;
            candidate.needle = needle;
            candidates.append(std::move(candidate));
        };
        if (characterCount(nickname) >= 2) add(nickname);
        if (characterCount(fullName) >= 2) {
            add(fullName);
            const QString firstWord = fullName.split(u' ', Qt::SkipEmptyParts).value(0);
            // The first word differs from the full name exactly when the name has a blank inside.
            if (fullName.contains(u' ') && characterCount(firstWord) >= 2) add(firstWord);
        } else {
            for (const QString& needle : emailNeedles(member.email)) add(needle);
        }
    }
    return longestFirst(std::move(candidates), [](const MemberCandidate& c) -> const QString& { return c.needle; });
}

WorkspaceMatch findWorkspace(const QString& text, const QList<WorkspaceLite>& workspaces) {
    QList<WorkspaceLite> kept;
    for (const WorkspaceLite& workspace : workspaces) {
        if (!trimmedOfSpaces(workspace.name).isEmpty()) kept.append(workspace);
    }
    const NameHaystack haystack(text);
    for (const WorkspaceLite& workspace : longestNameFirst(kept)) {
        const QString key = foldedKey(trimmedOfSpaces(workspace.name));
        const auto match =
            nameMatch(uR"re((?:^|\s)%)re"_s, key, uR"re((?=[\s.,;:!?]|$))re"_s, haystack);
        if (match) return {ParsedWorkspace{workspace.id, workspace.name}, TextRange::of(*match)};
    }
    return {};
}

CandidateIndex candidateIndex(const QList<MemberLite>& members) {
    CandidateIndex index;
    index.candidates = memberCandidates(members);
    index.keys.reserve(index.candidates.size());
    for (const MemberCandidate& candidate : index.candidates) index.keys.append(foldedKey(candidate.needle));
    return index;
}

QList<QUuid> CandidateIndex::owners(const QString& key, bool humansOnly) const {
    QList<QUuid> members;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (keys[i] != key || (humansOnly && candidates[i].requiresAt)) continue;
        if (!members.contains(candidates[i].userId)) members.append(candidates[i].userId);
    }
    return members;
}

StickyMatch findStickyAssignee(const QString& text, const QList<MemberLite>& members) {
    return findStickyAssignee(text, candidateIndex(members));
}

StickyMatch findStickyAssignee(const QString& text, const CandidateIndex& index) {
    if (!text.contains(u"@@"_s)) return {};
    const NameHaystack haystack(text);
    std::optional<std::pair<qsizetype, TextRange>> best;  // candidate index, range
    for (qsizetype i = 0; i < index.candidates.size(); ++i) {
        const QString& key = index.keys[i];
        const auto match = nameMatch(uR"re(@@\s*\b)re"_s, key, uR"re(\b)re"_s, haystack);
        if (!match) continue;
        if (index.owners(key).size() > 1) continue;  // a name two members share makes nobody sticky
        const TextRange range = TextRange::of(*match);
        if (!best || range.start < best->second.start) best = std::pair(i, range);
    }
    if (!best) return {};
    return {assigneeOf(index.candidates[best->first]), best->second};
}

NotifyMatch findNotify(const QString& text, const QList<MemberLite>& members) {
    return findNotify(text, candidateIndex(members));
}

NotifyMatch findNotify(const QString& text, const CandidateIndex& index) {
    NotifyMatch result;
    QSet<QUuid> watching;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        if (text[i] != u'*') continue;
        qsizetype p = i + 1;
        while (p < length && text[p] == u' ') ++p;
        std::optional<qsizetype> matched;
        for (qsizetype c = 0; c < index.candidates.size(); ++c) {
            const QString& key = index.keys[c];
            const qsizetype end = p + key.size();
            if (key.isEmpty() || end > length) continue;
            if (QStringView(text).mid(p, key.size()) != key) continue;
            if (end < length && isAsciiLetterOrDigit(text[end])) continue;
            matched = c;
            break;
        }
        if (matched && !watching.contains(index.candidates[*matched].userId)) {
            const MemberCandidate& candidate = index.candidates[*matched];
            watching.insert(candidate.userId);
            result.watchers.append(assigneeOf(candidate));
            result.ranges.append({i, p + index.keys[*matched].size()});
        } else {
            result.notifySelf = true;
            result.ranges.append({i, i + 1});
        }
    }
    return result;
}

AssigneeMatch findAssignees(const QString& text, const QList<MemberLite>& members, const QList<TextRange>& excluded) {
    return findAssignees(text, candidateIndex(members), excluded);
}

AssigneeMatch findAssignees(const QString& text, const CandidateIndex& index, const QList<TextRange>& excluded) {
    struct Assigned {
        ParsedAssignee person;
        qint64 position;
    };
    QList<Assigned> assigned;
    QSet<QUuid> assignedIds;
    QList<TextRange> assignedRanges;
    QList<TextRange> ambiguousRanges;
    QList<AmbiguousAssignee> ambiguous;

    static const QString atLeadIn = uR"re(@\s*\b)re"_s;
    static const QString wordLeadIn =
        uR"re((?:(?:\b(?:per|a|ad|assegna(?:lo|la)?\s+a|for|to|assign(?:ed)?\s+to|remind)\s+)|@\s*)?\b)re"_s;
    const NameHaystack haystack(text);
    for (qsizetype i = 0; i < index.candidates.size(); ++i) {
        const MemberCandidate& candidate = index.candidates[i];
        const QString& key = index.keys[i];
        if (assignedIds.contains(candidate.userId)) continue;
        const auto match = nameMatch(candidate.requiresAt ? atLeadIn : wordLeadIn, key, uR"re(\b)re"_s, haystack);
        if (!match) continue;
        const TextRange range = TextRange::of(*match);
        if (overlapsAny(range, assignedRanges) || overlapsAny(range, ambiguousRanges) || overlapsAny(range, excluded))
            continue;

        // A plain mention is judged among the humans only: an AI member never makes it ambiguous.
        const QList<QUuid> owners = index.owners(key, !match->captured(0).contains(u'@'));
        if (owners.size() >= 2) {
            QList<ParsedAssignee> collected;
            QSet<QUuid> collectedIds;
            for (qsizetype j = 0; j < index.candidates.size(); ++j) {
                const QUuid& id = index.candidates[j].userId;
                if (index.keys[j] != key || !owners.contains(id) || collectedIds.contains(id) || assignedIds.contains(id))
                    continue;
                collectedIds.insert(id);
                collected.append(assigneeOf(index.candidates[j], true));
            }
            if (collected.size() >= 2) {
                ambiguous.append({titleCased(key), collected});
                ambiguousRanges.append(range);
                continue;
            }
        }
        assigned.append({assigneeOf(candidate), range.start});
        assignedIds.insert(candidate.userId);
        assignedRanges.append(range);
    }

    std::stable_sort(assigned.begin(), assigned.end(),
                     [](const Assigned& a, const Assigned& b) { return a.position < b.position; });
    AssigneeMatch result;
    for (const Assigned& a : assigned) result.assignees.append(a.person);
    result.ambiguous = ambiguous;
    result.ranges = assignedRanges + ambiguousRanges;
    return result;
}

ProjectMatch findProject(const QString& text, const QList<ProjectLite>& projects, const QList<TextRange>& excluded) {
    QList<ProjectLite> kept;
    for (const ProjectLite& project : projects) {
        if (characterCount(trimmedOfSpaces(project.name)) >= 2) kept.append(project);
    }
    static const QString leadIn =
        uR"re((?:(?:\b(?:nel progetto|del progetto|progetto|in project|for project|project)\s+|#\s*))?#?\b)re"_s;
    const NameHaystack haystack(text);
    for (const ProjectLite& project : longestNameFirst(kept)) {
        const QString key = foldedKey(trimmedOfSpaces(project.name));
        const auto match = nameMatch(leadIn, key, uR"re(\b)re"_s, haystack);
        if (!match) continue;
        const TextRange range = TextRange::of(*match);
        if (overlapsAny(range, excluded)) continue;
        return {ParsedProject{project.id, project.name}, range};
    }
    return {};
}

QStringList mentions(const QString& text, const QList<MemberLite>& members) {
    const QString prepared = preparedSentence(extractURLs(text).text);
    const QStringList keys = candidateIndex(members).keys;

    QStringList handles;
    const auto handlePattern = Rx::Cache::regex(uR"re((?:^|\s)@@?\s*([a-z][a-z0-9_.'-]*))re"_s, kCaseInsensitive);
    const auto trailing = Rx::Cache::regex(uR"re([.'-]+$)re"_s, kCaseInsensitive);
    if (!handlePattern) return handles;
    auto matches = handlePattern->globalMatch(prepared);
    while (matches.hasNext()) {
        const auto captured = Rx::group(matches.next(), 1, prepared);
        if (!captured) continue;
        QString handle = *captured;
        if (trailing) handle.remove(*trailing);
        handle = canonicalForm(handle);
        const bool known = std::any_of(keys.cbegin(), keys.cend(), [&](const QString& key) {
            return key == handle || key.startsWith(handle + u' ');
        });
        if (known) continue;
        const QString shown = titleCased(handle);
        if (!handles.contains(shown)) handles.append(shown);
    }
    return handles;
}

QSet<QUuid> namedMembers(const QString& text, const QList<MemberLite>& members) {
    const QString folded = foldedForm(extractURLs(text).text);
    const NameHaystack haystack(folded);
    QSet<QUuid> found;
    for (const MemberCandidate& candidate : memberCandidates(members)) {
        if (candidate.requiresAt || found.contains(candidate.userId)) continue;
        const QString key = foldedKey(candidate.needle);
        if (nameMatch(uR"re((?<![\p{L}\d])@?)re"_s, key, uR"re((?![\p{L}\d]))re"_s, haystack)) found.insert(candidate.userId);
    }
    return found;
}

QString moveMessage(const QStringList& names, const QString& workspaceName, const std::optional<QString>& here) {
    QString text;
    if (names.size() >= 2) text = names.mid(0, names.size() - 1).join(u", "_s) + u" and "_s + names.last();
    else if (names.size() == 1) text = names.first();
    text += names.size() == 1 ? u" is"_s : u" are"_s;
    text += u" in "_s + workspaceName + u", so this task goes there."_s;
    if (here && !here->isEmpty()) text += u" Type %"_s + *here + u" to keep it here."_s;
    return text;
}

QString titleCased(const QString& text) {
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (QString& word : words) word = upperCasedFirst(word);
    return words.join(u' ');
}

}  // namespace velmora::NaturalLanguageTask
