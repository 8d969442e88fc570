#include "models/event_recording_row.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

EventRecordingRow EventRecordingRow::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .title = in.required<QString>("title"_L1),
        .status = in.required<MeetingStatus>("status"_L1),
        .meetingUrl = in.optional<QString>("meeting_url"_L1),
        .sourceEventId = in.optional<QString>("source_event_id"_L1),
        .startedAt = in.optional<QDateTime>("started_at"_L1),
        .scheduledStart = in.optional<QDateTime>("scheduled_start"_L1),
        .durationMinutes = in.optional<qint64>("duration_minutes"_L1),
    };
}

void EventRecordingRow::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("title"_L1, title);
    out.write("status"_L1, status);
    out.writeIfPresent("meeting_url"_L1, meetingUrl);
    out.writeIfPresent("source_event_id"_L1, sourceEventId);
    out.writeIfPresent("started_at"_L1, startedAt);
    out.writeIfPresent("scheduled_start"_L1, scheduledStart);
    out.writeIfPresent("duration_minutes"_L1, durationMinutes);
}

size_t qHash(const EventRecordingRow& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.title).add(v.status).add(v.meetingUrl).add(v.sourceEventId).add(v.startedAt)
        .add(v.scheduledStart).add(v.durationMinutes)
        .result();
}

}  // namespace velmora
