#pragma once
// Call time given back to the calendar: a call that ended before the end it was booked to makes
// its event end when the call did.
#include <QDateTime>
#include <QString>

#include "foundation/json_coding.h"

namespace velmora {

struct TimeBack {
    // An own event's id in lower case with hyphens; a connected event's id as it is.
    QString eventRef;
    QDateTime endedAt;
    QDateTime bookedUntil;  // the end the event was booked to when the call ended

    static TimeBack fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TimeBack&, const TimeBack&) = default;
};
size_t qHash(const TimeBack& value, size_t seed = 0);

}  // namespace velmora
