#include "rate_limiter.h"

#include <algorithm>

namespace velmora::devserver {

RateLimiter::RateLimiter(int limit, qint64 windowSeconds) : limit_(limit), window_(windowSeconds) {}

qint64 RateLimiter::admit(const QString& key, qint64 nowSeconds) {
    if (limit_ <= 0) return 0;
    std::lock_guard lock(mutex_);
    forgetIdle(nowSeconds);
    std::deque<qint64>& times = attempts_[key];
    while (!times.empty() && times.front() <= nowSeconds - window_) times.pop_front();
    if (qsizetype(times.size()) >= limit_) return std::max<qint64>(1, times.front() + window_ - nowSeconds);
    times.push_back(nowSeconds);
    return 0;
}

// Keys whose attempts all left the window are dropped now and then, so that a stream of
// one-off addresses does not grow the table for ever.
void RateLimiter::forgetIdle(qint64 nowSeconds) {
    if (nowSeconds - lastSweep_ < window_) return;
    lastSweep_ = nowSeconds;
    for (auto it = attempts_.begin(); it != attempts_.end();) {
        if (it->empty() || it->back() <= nowSeconds - window_)
            it = attempts_.erase(it);
        else
            ++it;
    }
}

}  // namespace velmora::devserver
