#include "models/calendar_item.h"

#include "foundation/hashing.h"
#include "foundation/uuid_text.h"

using namespace Qt::StringLiterals;

namespace velmora {

std::optional<QUuid> CalendarItem::containerSlotId() const {
    if (!containerId) return std::nullopt;
    const qsizetype dash = containerId->indexOf(u'-');
    if (dash < 0) return std::nullopt;
    return parseUuid(QStringView(*containerId).mid(dash + 1));
}

CalendarItem CalendarItem::fromJson(const JsonIn& in) {
    CalendarItem c;
    c.id = in.required<QString>("id"_L1);
    c.kind = in.required<CalendarItemKind>("kind"_L1);
    c.refId = in.required<QUuid>("ref_id"_L1);
    c.taskId = in.optional<QUuid>("task_id"_L1);
    c.title = in.required<QString>("title"_L1);
    c.startAt = in.required<QDateTime>("start_at"_L1);
    c.endAt = in.required<QDateTime>("end_at"_L1);
    c.allDay = in.required<bool>("all_day"_L1);
    c.accentSource = in.required<CalendarItemAccentSource>("accent_source"_L1);
    c.accentHex = in.optional<QString>("accent_hex"_L1);
    c.origin = in.required<CalendarItemOrigin>("origin"_L1);
    c.state = in.required<CalendarItemState>("state"_L1);
    c.containerId = in.optional<QString>("container_id"_L1);
    c.editable = in.required<bool>("editable"_L1);
    return c;
}

void CalendarItem::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("kind"_L1, kind);
    out.write("ref_id"_L1, refId);
    out.writeIfPresent("task_id"_L1, taskId);
    out.write("title"_L1, title);
    out.write("start_at"_L1, startAt);
    out.write("end_at"_L1, endAt);
    out.write("all_day"_L1, allDay);
    out.write("accent_source"_L1, accentSource);
    out.writeIfPresent("accent_hex"_L1, accentHex);
    out.write("origin"_L1, origin);
    out.write("state"_L1, state);
    out.writeIfPresent("container_id"_L1, containerId);
    out.write("editable"_L1, editable);
}

size_t qHash(const CalendarItem& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.kind).add(v.refId).add(v.taskId).add(v.title).add(v.startAt).add(v.endAt).add(v.allDay)
        .add(v.accentSource).add(v.accentHex).add(v.origin).add(v.state).add(v.containerId).add(v.editable)
        .result();
}

}  // namespace velmora
