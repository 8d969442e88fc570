#pragma once
// Held time: a stretch of a person's calendar blocked for a purpose, the people invited to it,
// and the bodies that create and change slots.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

struct TimeSlot {
    QUuid id;
    QUuid workspaceId;
    QUuid userId;
    QUuid seriesId;
    QString title;
    QDateTime startTime;
    QDateTime endTime;
    QString color;  // hex colour text; every slot carries one
    std::optional<QUuid> areaId;

    static TimeSlot fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TimeSlot&, const TimeSlot&) = default;
};
size_t qHash(const TimeSlot& value, size_t seed = 0);

struct TimeSlotMember {
    // Strict: an answer we do not know fails the row rather than guessing one.
    enum class Status { pending, accepted, declined };

    QUuid slotId;
    QUuid userId;
    Status status = Status::pending;

    static TimeSlotMember fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TimeSlotMember&, const TimeSlotMember&) = default;
};

template <>
struct EnumTable<TimeSlotMember::Status> {
    static constexpr std::array values{EnumCase{TimeSlotMember::Status::pending, "pending"},
                                       EnumCase{TimeSlotMember::Status::accepted, "accepted"},
                                       EnumCase{TimeSlotMember::Status::declined, "declined"}};
};

size_t qHash(const TimeSlotMember& value, size_t seed = 0);

struct TimeSlotInsert {
    QUuid workspaceId;
    QUuid userId;
    QUuid seriesId;  // shared by the slots created together as one repeating slot
    QString title;
    QDateTime startTime;
    QDateTime endTime;
    QString color;
    std::optional<QUuid> areaId;

    void toJson(JsonOut& out) const;
};

// Unset fields leave the stored value alone; the area can also be cleared (written as null).
struct TimeSlotUpdate {
    std::optional<QString> title;
    std::optional<QString> color;
    PatchField<QUuid> areaId;
    std::optional<QDateTime> startTime;
    std::optional<QDateTime> endTime;

    void toJson(JsonOut& out) const;
    friend bool operator==(const TimeSlotUpdate&, const TimeSlotUpdate&) = default;

    bool isEmpty() const { return *this == TimeSlotUpdate{}; }
    bool changesTime() const { return startTime.has_value() || endTime.has_value(); }
    // Applies the update to a local copy by the same rule the backend follows.
    void applyTo(TimeSlot& slot) const;
};

}  // namespace velmora
