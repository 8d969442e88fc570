#pragma once
// A sliding-window count of attempts per key (an address, a client), for the auth service.
// Safe to use from several threads.
#include <QHash>
#include <QString>

#include <deque>
#include <mutex>

namespace velmora::devserver {

class RateLimiter {
public:
    // `limit` attempts per key within any `windowSeconds`; a limit of 0 admits everything.
    RateLimiter(int limit, qint64 windowSeconds);

    // Counts an attempt of `key` at `nowSeconds`. Answers 0 when it is admitted, otherwise the
    // seconds until the key may try again (the refused attempt is not counted).
    qint64 admit(const QString& key, qint64 nowSeconds);

private:
    void forgetIdle(qint64 nowSeconds);

    std::mutex mutex_;
    int limit_;
    qint64 window_;
    QHash<QString, std::deque<qint64>> attempts_;
    qint64 lastSweep_ = 0;
};

}  // namespace velmora::devserver
