#include "models/time_slot.h"

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

TimeSlot TimeSlot::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .seriesId = in.required<QUuid>("series_id"_L1),
        .title = in.required<QString>("title"_L1),
        .startTime = in.required<QDateTime>("start_time"_L1),
        .endTime = in.required<QDateTime>("end_time"_L1),
        .color = in.required<QString>("color"_L1),
        .areaId = in.optional<QUuid>("area_id"_L1),
    };
}

void TimeSlot::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("user_id"_L1, userId);
    out.write("series_id"_L1, seriesId);
    out.write("title"_L1, title);
    out.write("start_time"_L1, startTime);
    out.write("end_time"_L1, endTime);
    out.write("color"_L1, color);
    out.writeIfPresent("area_id"_L1, areaId);
}

size_t qHash(const TimeSlot& s, size_t seed) {
    return Hasher(seed)
        .add(s.id)
        .add(s.workspaceId)
        .add(s.userId)
        .add(s.seriesId)
        .add(s.title)
        .add(s.startTime)
        .add(s.endTime)
        .add(s.color)
        .add(s.areaId)
        .result();
}

TimeSlotMember TimeSlotMember::fromJson(const JsonIn& in) {
    return {
        .slotId = in.required<QUuid>("slot_id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .status = in.required<Status>("status"_L1),
    };
}

void TimeSlotMember::toJson(JsonOut& out) const {
    out.write("slot_id"_L1, slotId);
    out.write("user_id"_L1, userId);
    out.write("status"_L1, status);
}

size_t qHash(const TimeSlotMember& m, size_t seed) { return Hasher(seed).add(m.slotId).add(m.userId).add(m.status).result(); }

void TimeSlotInsert::toJson(JsonOut& out) const {
    out.write("workspace_id"_L1, workspaceId);
    out.write("user_id"_L1, userId);
    out.write("series_id"_L1, seriesId);
    out.write("title"_L1, title);
    out.write("start_time"_L1, startTime);
    out.write("end_time"_L1, endTime);
    out.write("color"_L1, color);
    out.writeIfPresent("area_id"_L1, areaId);
}

void TimeSlotUpdate::toJson(JsonOut& out) const {
    out.writeIfPresent("title"_L1, title);
    out.writeIfPresent("color"_L1, color);
    out.writePatch("area_id"_L1, areaId);
    out.writeIfPresent("start_time"_L1, startTime);
    out.writeIfPresent("end_time"_L1, endTime);
}

void TimeSlotUpdate::applyTo(TimeSlot& slot) const {
    if (title) slot.title = *title;
    if (color) slot.color = *color;
    if (areaId.isSet()) slot.areaId = areaId.value();
    else if (areaId.isClear()) slot.areaId.reset();
    if (startTime) slot.startTime = *startTime;
    if (endTime) slot.endTime = *endTime;
}

}  // namespace velmora
