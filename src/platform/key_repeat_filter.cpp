#include "platform/key_repeat_filter.h"

namespace velmora {

KeyRepeatFilter::Events KeyRepeatFilter::press(std::uint32_t time) {
    Events events;
    if (pending_) {
        pending_ = false;
        if (time == pendingTime_) return events;  // a repeat pair: the key is still held
        // The held-back release was real and a new press followed before it was confirmed.
        down_ = false;
        events.released = true;
    }
    if (down_) return events;  // a repeated press of a held key
    down_ = true;
    events.pressed = true;
    return events;
}

KeyRepeatFilter::Events KeyRepeatFilter::release(std::uint32_t time) {
    if (!down_ || pending_) return {};
    if (detectableRepeat_) {
        down_ = false;
        return {.released = true};
    }
    pending_ = true;
    pendingTime_ = time;
    return {};
}

KeyRepeatFilter::Events KeyRepeatFilter::flush() {
    if (!pending_) return {};
    pending_ = false;
    down_ = false;
    return {.released = true};
}

}  // namespace velmora
