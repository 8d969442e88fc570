#include "models/connected_busy.h"

#include "foundation/hashing.h"

namespace velmora::ConnectedEvents {

size_t qHash(const Busy& value, size_t seed) {
    return Hasher(seed).add(value.id).add(value.title).add(value.start).add(value.end).result();
}

}  // namespace velmora::ConnectedEvents
