#pragma once
// Reading one typed sentence as a bulk edit of many tasks ("assign the open tasks of #Design to
// Elena", "posticipa di 2 giorni le attività in ritardo"): verbs and filters in Italian and
// English, deadline shifts also in Spanish, French, German, Dutch and Portuguese.
//
// Every pattern runs on the folded form of the sentence (foldedForm) through the pattern cache,
// case-insensitive. Pure functions: no state, no failure.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "capture/bulk_command.h"
#include "capture/task_sentence.h"
#include "capture/text_range.h"

namespace velmora {

// What a bulk sentence is read against.
struct BulkParseContext {
    QList<MemberLite> members;
    QList<ProjectLite> projects;
    // When set, a command other than move is limited to it unless the sentence names a project
    // or says it applies everywhere.
    std::optional<QUuid> currentProjectId;
    // Without it, "me" and "my" have no effect.
    std::optional<QUuid> currentUserId;
    QDateTime now;
};

namespace BulkCommandParser {

// One row of the verb table: the verb and the patterns that say it.
struct VerbRow {
    BulkVerb verb;
    QStringList patterns;
};

// One searchable form of one member's name.
struct MemberCandidate {
    QUuid userId;
    QString name;    // the member's display name, carried into the hit
    QString needle;  // the form searched for
    friend bool operator==(const MemberCandidate&, const MemberCandidate&) = default;
};

// A member found in the folded sentence. The range covers a leading preposition or "@".
struct MemberHit {
    QUuid userId;
    QString name;
    TextRange range;
    bool targetish = false;  // after "a", "ad", "to" or "@": the one to hand the tasks to
    friend bool operator==(const MemberHit&, const MemberHit&) = default;
};

// A project found in the folded sentence.
struct ProjectHit {
    QUuid id;
    QString name;  // as stored, untrimmed
    TextRange range;
    bool targetish = false;  // a preposition or "#" stands before the name
    friend bool operator==(const ProjectHit&, const ProjectHit&) = default;
};

struct PriorityFilter {
    TaskPriority priority = TaskPriority::medium;
    bool excluded = false;  // "except the urgent ones"
    friend bool operator==(const PriorityFilter&, const PriorityFilter&) = default;
};

// The verbs in test order with their patterns.
const QList<VerbRow>& verbTable();
// The timings a deadline command without a shift drops (they name the new date, not the tasks).
const QSet<BulkTiming>& dueTimings();

// None when the sentence is not a bulk command.
std::optional<BulkCommand> parse(const QString& sentence, const BulkParseContext& context);
// The timing a folded sentence names.
std::optional<BulkTiming> timing(const QString& folded);
// The priority the typed sentence names, and whether it excludes it.
std::optional<PriorityFilter> priorityFilter(const QString& sentence);
// The date as the user's locale writes "EEE d MMM", in the current calendar's zone.
QString dateLabel(const QDateTime& date);

// People and projects (the sentence in folded form). Hits come in sentence order, at most one per
// member or project, never overlapping; longer names claim their stretch first.
QList<MemberCandidate> memberCandidates(const QList<MemberLite>& members);
QList<MemberHit> memberHits(const QString& folded, const QList<MemberLite>& members);
QList<ProjectHit> projectHits(const QString& folded, const QList<ProjectLite>& projects);

// A later or earlier move of deadlines in the typed sentence; none when it names no direction or
// both.
std::optional<RelativeShift> relativeShift(const QString& sentence);
// The unit a unit word names (day for anything it does not know).
RelativeShift::Unit shiftUnit(const QString& token);

}  // namespace BulkCommandParser
}  // namespace velmora
