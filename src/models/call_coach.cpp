#include "models/call_coach.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

CallCoachRow CallCoachRow::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .title = in.required<QString>("title"_L1),
        .status = in.required<MeetingStatus>("status"_L1),
        .startedAt = in.optional<QDateTime>("started_at"_L1),
        .endedAt = in.optional<QDateTime>("ended_at"_L1),
    };
}

void CallCoachRow::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("title"_L1, title);
    out.write("status"_L1, status);
    out.writeIfPresent("started_at"_L1, startedAt);
    out.writeIfPresent("ended_at"_L1, endedAt);
}

size_t qHash(const CallCoachRow& r, size_t seed) {
    return Hasher(seed).add(r.id).add(r.workspaceId).add(r.title).add(r.status).add(r.startedAt).add(r.endedAt).result();
}

LiveCallRow LiveCallRow::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .title = in.required<QString>("title"_L1),
        .status = in.required<MeetingStatus>("status"_L1),
        .state = in.optional<QString>("state"_L1),
        .recordingSince = in.optional<QDateTime>("recording_since"_L1),
    };
}

size_t qHash(const LiveCallRow& r, size_t seed) {
    return Hasher(seed).add(r.id).add(r.workspaceId).add(r.title).add(r.status).add(r.state).add(r.recordingSince).result();
}

}  // namespace velmora
