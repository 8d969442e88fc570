#pragma once
// One row of the user's calendar in the backend's uniform shape (a block, an event or a held
// slot), as the "calendar_items" procedure answers it. Every flag in it is the backend's.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/enum_table.h"
#include "foundation/json_coding.h"

namespace velmora {

enum class CalendarItemKind { block, event, slot, unknown };
enum class CalendarItemAccentSource { project, area, slot, calendar, none, unknown };
enum class CalendarItemOrigin { mine, teammate, google, booking, unknown };
enum class CalendarItemState { planned, focus, done, unknown };

template <>
struct EnumTable<CalendarItemKind> {
    static constexpr std::array values{EnumCase{CalendarItemKind::block, "block"}, EnumCase{CalendarItemKind::event, "event"},
                                       EnumCase{CalendarItemKind::slot, "slot"}, EnumCase{CalendarItemKind::unknown, "unknown"}};
    static constexpr CalendarItemKind fallback = CalendarItemKind::unknown;
};
template <>
struct EnumTable<CalendarItemAccentSource> {
    static constexpr std::array values{
        EnumCase{CalendarItemAccentSource::project, "project"}, EnumCase{CalendarItemAccentSource::area, "area"},
        EnumCase{CalendarItemAccentSource::slot, "slot"},       EnumCase{CalendarItemAccentSource::calendar, "calendar"},
        EnumCase{CalendarItemAccentSource::none, "none"},       EnumCase{CalendarItemAccentSource::unknown, "unknown"}};
    static constexpr CalendarItemAccentSource fallback = CalendarItemAccentSource::unknown;
};
template <>
struct EnumTable<CalendarItemOrigin> {
    static constexpr std::array values{EnumCase{CalendarItemOrigin::mine, "self"}, EnumCase{CalendarItemOrigin::teammate, "teammate"},
                                       EnumCase{CalendarItemOrigin::google, "google"}, EnumCase{CalendarItemOrigin::booking, "booking"},
                                       EnumCase{CalendarItemOrigin::unknown, "unknown"}};
    static constexpr CalendarItemOrigin fallback = CalendarItemOrigin::unknown;
};
template <>
struct EnumTable<CalendarItemState> {
    static constexpr std::array values{EnumCase{CalendarItemState::planned, "planned"}, EnumCase{CalendarItemState::focus, "focus"},
                                       EnumCase{CalendarItemState::done, "done"}, EnumCase{CalendarItemState::unknown, "unknown"}};
    static constexpr CalendarItemState fallback = CalendarItemState::planned;
};

struct CalendarItem {
    QString id;  // "block-…", "event-…", "slot-…": kind, hyphen, lower-case ref id; never reformatted
    CalendarItemKind kind = CalendarItemKind::unknown;
    QUuid refId;
    std::optional<QUuid> taskId;
    QString title;
    QDateTime startAt;
    QDateTime endAt;
    bool allDay = false;
    CalendarItemAccentSource accentSource = CalendarItemAccentSource::unknown;
    std::optional<QString> accentHex;
    CalendarItemOrigin origin = CalendarItemOrigin::unknown;
    CalendarItemState state = CalendarItemState::planned;
    std::optional<QString> containerId;  // "<prefix>-<slot uuid>" for a block inside a held slot
    bool editable = false;

    // The held slot this item sits in: the UUID after the first hyphen of containerId.
    std::optional<QUuid> containerSlotId() const;

    static CalendarItem fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const CalendarItem&, const CalendarItem&) = default;
};
size_t qHash(const CalendarItem& value, size_t seed = 0);

}  // namespace velmora
