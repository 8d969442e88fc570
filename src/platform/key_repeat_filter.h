#pragma once
// Turns the raw key events of one grabbed shortcut into one press and one release per physical
// press. A held key repeats: with detectable repeat the server sends extra presses only; without
// it, release/press pairs that share a timestamp. Neither may look like the key went up.
#include <cstdint>

namespace velmora {

class KeyRepeatFilter {
public:
    // What to report, in this order: a release, then a press.
    struct Events {
        bool released = false;
        bool pressed = false;
        friend bool operator==(const Events&, const Events&) = default;
    };

    explicit KeyRepeatFilter(bool detectableRepeat) : detectableRepeat_(detectableRepeat) {}

    Events press(std::uint32_t time);
    // Without detectable repeat a release is held back until flush() or the next press.
    Events release(std::uint32_t time);
    // Called once the events already read are handled: a release still held back is real.
    Events flush();

    bool isDown() const { return down_; }
    bool hasPendingRelease() const { return pending_; }

private:
    bool detectableRepeat_;
    bool down_ = false;
    bool pending_ = false;
    std::uint32_t pendingTime_ = 0;
};

}  // namespace velmora
