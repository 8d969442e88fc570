#pragma once
// The busy lookup's answer: when each teammate is busy, and whose calendar could not be read.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/coding_extras.h"

namespace velmora {

struct TeamBusySlot {
    enum class Source { block, event, slot, google, unknown };

    QUuid userId;
    QDateTime startTime;
    QDateTime endTime;
    std::optional<QString> title;  // none when the person shares only that they are busy
    Source source = Source::unknown;

    static TeamBusySlot fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamBusySlot&, const TeamBusySlot&) = default;

    // "<USER>-<start seconds>-<end seconds>-<source>", seconds always with a fraction.
    QString id() const;
};

template <>
struct EnumTable<TeamBusySlot::Source> {
    static constexpr std::array values{EnumCase{TeamBusySlot::Source::block, "block"}, EnumCase{TeamBusySlot::Source::event, "event"},
                                       EnumCase{TeamBusySlot::Source::slot, "slot"}, EnumCase{TeamBusySlot::Source::google, "google"},
                                       EnumCase{TeamBusySlot::Source::unknown, "unknown"}};
    static constexpr TeamBusySlot::Source fallback = TeamBusySlot::Source::unknown;
};

size_t qHash(const TeamBusySlot& value, size_t seed = 0);

struct TeamBusyAnswer {
    QList<TeamBusySlot> slots_;  // "slots" is a Qt keyword macro
    QSet<QUuid> unreadable;  // people whose week is unknown, not free

    static TeamBusyAnswer fromJson(const JsonIn& in);
    static const TeamBusyAnswer& empty();
};

// The shortest decimal text that reads back as the same double, always with a fraction
// ("1741600000.0", "0.25").
QString shortestDecimalText(double value);

}  // namespace velmora
