#include "models/nudge_outcome.h"

using namespace Qt::StringLiterals;

namespace velmora {

NudgeOutcome::NudgedTask NudgeOutcome::NudgedTask::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .title = in.defaulted<QString>("title"_L1, QString()),
        .priority = in.defaulted<TaskPriority>("priority"_L1, TaskPriority::medium),
        .deadline = in.optional<QString>("deadline"_L1),
    };
}

NudgeOutcome::Recipient NudgeOutcome::Recipient::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .email = in.optional<QString>("email"_L1),
        .fullName = in.optional<QString>("full_name"_L1),
    };
}

NudgeOutcome NudgeOutcome::fromJson(const JsonIn& in) {
    return {
        .task = in.optional<NudgedTask>("task"_L1),
        .actorName = in.optional<QString>("actor_name"_L1),
        .recipients = in.defaulted<QList<Recipient>>("recipients"_L1, {}),
        .assigneeCount = in.defaulted<qint64>("assignee_count"_L1, 0),
        .nudgedCount = in.defaulted<qint64>("nudged_count"_L1, 0),
        .nudgeCount = in.defaulted<qint64>("nudge_count"_L1, 0),
        .throttled = in.defaulted<bool>("throttled"_L1, false),
    };
}

void NudgeOutcome::NudgedTask::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("title"_L1, title);
    out.write("priority"_L1, priority);
    out.writeIfPresent("deadline"_L1, deadline);
}

void NudgeOutcome::Recipient::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("email"_L1, email);
    out.writeIfPresent("full_name"_L1, fullName);
}

void NudgeOutcome::toJson(JsonOut& out) const {
    out.writeIfPresent("task"_L1, task);
    out.writeIfPresent("actor_name"_L1, actorName);
    out.write("recipients"_L1, recipients);
    out.write("assignee_count"_L1, assigneeCount);
    out.write("nudged_count"_L1, nudgedCount);
    out.write("nudge_count"_L1, nudgeCount);
    out.write("throttled"_L1, throttled);
}

}  // namespace velmora
