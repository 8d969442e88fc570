#pragma once
// The people, project and workspace a task sentence names: names with or without "@" (and an
// assignment word before them), "@@" for the person who stays assigned along a chain, "*" for
// watchers, "#" or a project phrase for the project and "%" for the workspace.
//
// The finders read the prepared sentence (links removed, folded, quoted stretches blanked) and
// return, with what they found, the stretches they used, as offsets into that text.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "capture/task_sentence.h"
#include "capture/text_range.h"

namespace velmora::NaturalLanguageTask {

struct WorkspaceMatch {
    std::optional<ParsedWorkspace> workspace;
    std::optional<TextRange> range;
};

struct StickyMatch {
    std::optional<ParsedAssignee> assignee;
    std::optional<TextRange> range;
};

struct NotifyMatch {
    bool notifySelf = false;
    QList<ParsedAssignee> watchers;
    QList<TextRange> ranges;
};

struct AssigneeMatch {
    QList<ParsedAssignee> assignees;       // in the order the sentence names them
    QList<AmbiguousAssignee> ambiguous;    // in the order recorded
    QList<TextRange> ranges;               // the assigned ranges, then the ambiguous ones
};

struct ProjectMatch {
    std::optional<ParsedProject> project;
    std::optional<TextRange> range;
};

// Every searchable name of every member, longest needle first (stable).
QList<MemberCandidate> memberCandidates(const QList<MemberLite>& members);

// The member candidates with their folded needles: what the people finders work from. The reader
// builds it once per sentence for all of them.
struct CandidateIndex {
    QList<MemberCandidate> candidates;
    QStringList keys;  // the folded needle of each candidate

    // The distinct members that have this folded needle (over the human candidates only, when
    // humansOnly is set), in candidate order.
    QList<QUuid> owners(const QString& key, bool humansOnly = false) const;
};
CandidateIndex candidateIndex(const QList<MemberLite>& members);
// The 22 mailbox local parts ("info", "noreply", "ciao"…) that never name a person.
const QSet<QString>& genericMailboxNames();
// The names an e-mail's local part gives ("first.last42" gives "first last", "first", "last").
QStringList emailNeedles(const QString& email);

WorkspaceMatch findWorkspace(const QString& text, const QList<WorkspaceLite>& workspaces);
StickyMatch findStickyAssignee(const QString& text, const QList<MemberLite>& members);
StickyMatch findStickyAssignee(const QString& text, const CandidateIndex& index);
NotifyMatch findNotify(const QString& text, const QList<MemberLite>& members);
NotifyMatch findNotify(const QString& text, const CandidateIndex& index);
AssigneeMatch findAssignees(const QString& text, const QList<MemberLite>& members, const QList<TextRange>& excluded = {});
AssigneeMatch findAssignees(const QString& text, const CandidateIndex& index, const QList<TextRange>& excluded);
ProjectMatch findProject(const QString& text, const QList<ProjectLite>& projects, const QList<TextRange>& excluded = {});

// The "@" handles of a raw sentence that match no member, title-cased, each once, in order.
QStringList mentions(const QString& text, const QList<MemberLite>& members);
// The human members a raw sentence names anywhere.
QSet<QUuid> namedMembers(const QString& text, const QList<MemberLite>& members);
// "A, B and C are in W, so this task goes there. Type %HERE to keep it here."
QString moveMessage(const QStringList& names, const QString& workspaceName, const std::optional<QString>& here);
// Each blank-separated word with its first character upper-cased, joined by single blanks.
QString titleCased(const QString& text);

}  // namespace velmora::NaturalLanguageTask
