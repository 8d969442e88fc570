#include "stores/load_freshness.h"

#include "stores/local_writes.h"

namespace velmora {

LoadFreshness::LoadFreshness(LocalWrites& writes) : writes_(writes) {}

LoadFreshness& LoadFreshness::shared() {
    static LoadFreshness freshness(LocalWrites::shared());
    return freshness;
}

qint64 LoadFreshness::changeCount() const { return writes_.changeCount(); }

bool LoadFreshness::isFresh(const QString& key, const QDateTime& now) const {
    // Read before taking our own lock: the two locks are never held together.
    const qint64 current = writes_.changeCount();
    const std::lock_guard guard(lock_);
    const auto it = loaded_.constFind(key);
    if (it == loaded_.constEnd() || it->changeCount != current) return false;
    return it->at.msecsTo(now) < maxAgeMs;
}

void LoadFreshness::markLoaded(const QString& key, qint64 changeCount, const QDateTime& at) {
    const std::lock_guard guard(lock_);
    loaded_.insert(key, Loaded{at, changeCount});
}

}  // namespace velmora
