#pragma once
// A busy interval taken from an event of one of the user's connected calendars: what a clash
// names when an hour asked for is already taken.
#include <QDateTime>
#include <QString>

namespace velmora::ConnectedEvents {

struct Busy {
    QString id;  // the connected event's id
    QString title;
    QDateTime start;
    QDateTime end;
    friend bool operator==(const Busy&, const Busy&) = default;
};

size_t qHash(const Busy& value, size_t seed = 0);

}  // namespace velmora::ConnectedEvents
