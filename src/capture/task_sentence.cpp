#include "capture/task_sentence.h"

#include "capture/text_forms.h"
#include "foundation/hashing.h"

namespace velmora {
using namespace Qt::StringLiterals;

QString ParsedAssignee::choiceLabel() const {
    if (nickname && !nickname->isEmpty()) return name + u" · @"_s + *nickname;
    if (email && !email->isEmpty() && !canonicallyEqual(*email, name)) return name + u" · "_s + *email;
    return name;
}

NaturalTaskResult NaturalTaskResult::plain(const QString& text) {
    NaturalTaskResult result;
    result.title = text;
    result.raw = text;
    result.lang = DetectedLang::en;
    return result;
}

size_t qHash(const MemberLite& v, size_t seed) {
    return Hasher(seed).add(v.userId).add(v.fullName).add(v.email).add(v.kind).add(v.nickname).add(v.timeZone).result();
}
size_t qHash(const ProjectLite& v, size_t seed) { return Hasher(seed).add(v.id).add(v.name).result(); }
size_t qHash(const WorkspaceLite& v, size_t seed) { return Hasher(seed).add(v.id).add(v.name).result(); }
size_t qHash(const ParsedAssignee& v, size_t seed) {
    return Hasher(seed).add(v.userId).add(v.name).add(v.nickname).add(v.email).result();
}
size_t qHash(const ParsedProject& v, size_t seed) { return Hasher(seed).add(v.id).add(v.name).result(); }
size_t qHash(const ParsedWorkspace& v, size_t seed) { return Hasher(seed).add(v.id).add(v.name).result(); }
size_t qHash(const AmbiguousAssignee& v, size_t seed) { return Hasher(seed).add(v.text).add(v.candidates).result(); }
size_t qHash(const ParsedNotify& v, size_t seed) { return Hasher(seed).add(v.notifySelf).add(v.watchers).result(); }
size_t qHash(const NaturalTaskResult& v, size_t seed) {
    return Hasher(seed)
        .add(v.title)
        .add(v.description)
        .add(v.urls)
        .add(v.assignees)
        .add(v.stickyAssignee)
        .add(v.ambiguousAssignees)
        .add(v.project)
        .add(v.workspace)
        .add(v.deadline)
        .add(v.deadlineLabel)
        .add(v.scheduledAt)
        .add(v.scheduledLabel)
        .add(v.priority)
        .add(v.priorityMatched)
        .add(v.durationMinutes)
        .add(v.checklist)
        .add(v.notify)
        .add(v.dependsOnIndex)
        .add(v.lang)
        .add(v.raw)
        .result();
}

}  // namespace velmora
