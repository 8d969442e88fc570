#include "capture/bulk_command.h"

#include "capture/text_forms.h"
#include "foundation/hashing.h"

namespace velmora {

namespace {
bool sameText(const QString& a, const QString& b) { return canonicallyEqual(a, b); }

bool sameText(const std::optional<QString>& a, const std::optional<QString>& b) {
    return a.has_value() == b.has_value() && (!a || canonicallyEqual(*a, *b));
}

bool samePerson(const std::optional<ParsedAssignee>& a, const std::optional<ParsedAssignee>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->userId == b->userId && sameText(a->name, b->name) && sameText(a->nickname, b->nickname) &&
           sameText(a->email, b->email);
}

bool sameProject(const std::optional<ParsedProject>& a, const std::optional<ParsedProject>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->id == b->id && sameText(a->name, b->name));
}
}  // namespace

bool operator==(const RelativeShift& a, const RelativeShift& b) {
    return a.amount == b.amount && a.unit == b.unit && sameText(a.label, b.label) && a.explicit_ == b.explicit_;
}

bool operator==(const BulkAction& a, const BulkAction& b) {
    return a.verb == b.verb && samePerson(a.assignee, b.assignee) && sameProject(a.project, b.project) &&
           a.priority == b.priority && a.deadline == b.deadline && a.clearsDeadline == b.clearsDeadline &&
           sameText(a.deadlineLabel, b.deadlineLabel) && a.deadlineShift == b.deadlineShift;
}

bool operator==(const BulkSelector& a, const BulkSelector& b) {
    return a.projectId == b.projectId && sameText(a.projectName, b.projectName) && a.assigneeId == b.assigneeId &&
           sameText(a.assigneeName, b.assigneeName) && a.unassigned == b.unassigned && a.priority == b.priority &&
           a.excludePriority == b.excludePriority && a.status == b.status && a.timing == b.timing &&
           a.hasDeadline == b.hasDeadline;
}

bool operator==(const BulkCommand& a, const BulkCommand& b) {
    return a.action == b.action && a.selector == b.selector && a.needsTarget == b.needsTarget;
}

size_t qHash(BulkVerb value, size_t seed) { return rawTextHash(value, seed); }
size_t qHash(BulkTiming value, size_t seed) { return rawTextHash(value, seed); }
size_t qHash(BulkStatusFilter value, size_t seed) { return rawTextHash(value, seed); }
size_t qHash(RelativeShift::Unit value, size_t seed) { return rawTextHash(value, seed); }

}  // namespace velmora
