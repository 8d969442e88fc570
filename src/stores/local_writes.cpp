#include "stores/local_writes.h"

namespace velmora {

LocalWrites& LocalWrites::shared() {
    static LocalWrites writes;
    return writes;
}

void LocalWrites::note(const QList<std::optional<QUuid>>& ids, const QDateTime& at) {
    const std::lock_guard guard(lock_);
    for (const auto& id : ids)
        if (id) recent_.insert(*id, at);
    ++changes_;
    // A moment after `at` (a clock set back) has a negative age and stays.
    for (auto it = recent_.begin(); it != recent_.end();) {
        if (it.value().msecsTo(at) >= echoWindowMs) it = recent_.erase(it);
        else ++it;
    }
}

void LocalWrites::note(const QList<QUuid>& ids, const QDateTime& at) {
    QList<std::optional<QUuid>> present;
    present.reserve(ids.size());
    for (const QUuid& id : ids) present.append(id);
    note(present, at);
}

bool LocalWrites::isEcho(const QList<std::optional<QUuid>>& ids, const QDateTime& at) const {
    const std::lock_guard guard(lock_);
    for (const auto& id : ids) {
        if (!id) continue;
        const auto it = recent_.constFind(*id);
        if (it != recent_.constEnd() && it.value().msecsTo(at) < echoWindowMs) return true;
    }
    return false;
}

void LocalWrites::countChange() {
    const std::lock_guard guard(lock_);
    ++changes_;
}

qint64 LocalWrites::changeCount() const {
    const std::lock_guard guard(lock_);
    return changes_;
}

}  // namespace velmora
