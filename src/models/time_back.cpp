#include "models/time_back.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

TimeBack TimeBack::fromJson(const JsonIn& in) {
    return {
        .eventRef = in.required<QString>("event_ref"_L1),
        .endedAt = in.required<QDateTime>("ended_at"_L1),
        .bookedUntil = in.required<QDateTime>("booked_until"_L1),
    };
}

void TimeBack::toJson(JsonOut& out) const {
    out.write("event_ref"_L1, eventRef);
    out.write("ended_at"_L1, endedAt);
    out.write("booked_until"_L1, bookedUntil);
}

size_t qHash(const TimeBack& v, size_t seed) { return Hasher(seed).add(v.eventRef).add(v.endedAt).add(v.bookedUntil).result(); }

}  // namespace velmora
