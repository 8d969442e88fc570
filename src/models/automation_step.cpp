#include "models/automation_step.h"

#include "models/decoding_context.h"

using namespace Qt::StringLiterals;

namespace velmora {

bool takesValue(const AutomationOperator& op) {
    return op.value != AutomationOperatorCase::exists && op.value != AutomationOperatorCase::missing;
}

AutomationStep AutomationStep::makeNew() {
    AutomationStep step;
    step.id = decodingNewUuid();
    return step;
}

AutomationStep AutomationStep::fromJson(const JsonIn& in) {
    AutomationStep s;
    s.id = decodingNewUuid();
    s.kind = AutomationStepKind::fromRaw(in.defaulted<QString>("type"_L1, QString()));
    s.title = in.defaulted<QString>("title"_L1, QString());
    s.projectId = in.optional<QUuid>("project_id"_L1);
    s.assigneeId = in.optional<QUuid>("assignee_id"_L1);
    s.priority = in.optional<QString>("priority"_L1);
    s.taskDescription = in.optional<QString>("description"_L1);
    s.aiMemberId = in.optional<QUuid>("ai_member_id"_L1);
    s.brief = in.optional<QString>("brief"_L1);
    s.target = in.defaulted<QString>("target"_L1, u"admins"_s);
    s.body = in.optional<QString>("body"_L1);
    s.connectionId = in.optional<QUuid>("connection_id"_L1);
    s.method = in.defaulted<AutomationMethod>("method"_L1, AutomationMethod::get);
    s.path = in.defaulted<QString>("path"_L1, QString());
    s.approve = in.optional<bool>("approve"_L1);
    return s;
}

namespace {
void writeIfNotEmpty(JsonOut& out, QLatin1StringView key, const std::optional<QString>& text) {
    if (text && !text->isEmpty()) out.write(key, *text);
}
}  // namespace

void AutomationStep::toJson(JsonOut& out) const {
    if (kind.isOther())
        throw JsonEncodeError(kind.otherText, u"This rule has a step ("_s + kind.otherText +
                                                  u") made with a newer version of Velmora. Edit it there."_s);
    out.write("type"_L1, kind);
    switch (kind.value) {
    case AutomationStepKindCase::createTask:
        out.write("title"_L1, title);
        out.writeIfPresent("project_id"_L1, projectId);
        out.writeIfPresent("assignee_id"_L1, assigneeId);
        writeIfNotEmpty(out, "priority"_L1, priority);
        writeIfNotEmpty(out, "description"_L1, taskDescription);
        break;
    case AutomationStepKindCase::runAiMember:
        out.writeIfPresent("ai_member_id"_L1, aiMemberId);
        writeIfNotEmpty(out, "brief"_L1, brief);
        break;
    case AutomationStepKindCase::notify:
        out.write("target"_L1, target);
        out.write("title"_L1, title);
        writeIfNotEmpty(out, "body"_L1, body);
        break;
    case AutomationStepKindCase::callConnection:
        out.writeIfPresent("connection_id"_L1, connectionId);
        out.write("method"_L1, method);
        out.write("path"_L1, path);
        if (method != AutomationMethod::get) writeIfNotEmpty(out, "body"_L1, body);
        out.writeIfPresent("approve"_L1, approve);
        break;
    case AutomationStepKindCase::other:
        break;
    }
}

size_t qHash(const AutomationStep& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.kind).add(v.title).add(v.projectId).add(v.assigneeId).add(v.priority).add(v.taskDescription)
        .add(v.aiMemberId).add(v.brief).add(v.target).add(v.body).add(v.connectionId).add(v.method).add(v.path).add(v.approve)
        .result();
}

AutomationCondition AutomationCondition::makeNew() {
    AutomationCondition condition;
    condition.id = decodingNewUuid();
    return condition;
}

AutomationCondition AutomationCondition::fromJson(const JsonIn& in) {
    return {
        .id = decodingNewUuid(),
        .field = in.defaulted<QString>("field"_L1, QString()),
        .op = in.defaulted<AutomationOperator>("op"_L1, AutomationOperator::of(AutomationOperatorCase::eq)),
        .value = in.optional<QString>("value"_L1),
    };
}

void AutomationCondition::toJson(JsonOut& out) const {
    out.write("field"_L1, field);
    out.write("op"_L1, op);
    if (takesValue(op)) writeIfNotEmpty(out, "value"_L1, value);
}

size_t qHash(const AutomationCondition& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.field).add(v.op).add(v.value).result();
}

size_t qHash(const AutomationNotifyTarget& v, size_t seed) {
    return Hasher(seed).add(v.value).add(v.label).add(v.needsEvent).result();
}

size_t qHash(const AutomationEventField& v, size_t seed) {
    return Hasher(seed).add(v.path).add(v.label).add(v.options).result();
}

size_t qHash(const AutomationConnectionOption& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.label).add(v.allowWrites).result();
}

}  // namespace velmora
