#pragma once
// Per screen key, when its last load finished and which change count it started from: a load
// younger than 30 seconds with no counted change since it began need not run again.
#include <QDateTime>
#include <QHash>
#include <QString>

#include <mutex>

namespace velmora {

class LocalWrites;

class LoadFreshness {
public:
    static constexpr qint64 maxAgeMs = 30'000;

    explicit LoadFreshness(LocalWrites& writes);
    // On LocalWrites::shared().
    static LoadFreshness& shared();

    // Read just before a load starts, and hand the value to markLoaded when it has finished.
    qint64 changeCount() const;
    bool isFresh(const QString& key, const QDateTime& now) const;
    void markLoaded(const QString& key, qint64 changeCount, const QDateTime& at);

private:
    struct Loaded {
        QDateTime at;
        qint64 changeCount = 0;
    };
    LocalWrites& writes_;
    mutable std::mutex lock_;
    QHash<QString, Loaded> loaded_;
};

}  // namespace velmora
