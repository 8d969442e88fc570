#pragma once
// The last data a screen showed, kept on disk so it can show it at once on the next opening
// while its fresh load runs: one JSON file per snapshot in "Snapshots" under the application's
// caches folder (owner-only), named after the thing it belongs to (the scope), the kind of screen and an
// optional key. A snapshot is good for seven days. Disk work runs on one worker thread, one
// operation at a time, never on the GUI thread; callers wait for the result. Nothing here ever
// fails towards the caller: a snapshot that cannot be read is one that is not there.
#include <QByteArray>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "foundation/json_coding.h"

class QThreadPool;

namespace velmora {

class SnapshotCache {
public:
    enum class Kind { tasks, projects, calendar, dashboard, inbox, team, meetings, scheduling, knowledge, workspaces };
    static constexpr qint64 maxAgeSeconds = 604800;

    // A relative folder lies under AppPaths::caches(); an absolute one is used as it is.
    explicit SnapshotCache(const QString& folder = QStringLiteral("Snapshots"));
    ~SnapshotCache();
    SnapshotCache(const SnapshotCache&) = delete;
    SnapshotCache& operator=(const SnapshotCache&) = delete;

    // The app's one cache.
    static SnapshotCache& shared();

    // Empty when there is no folder to keep snapshots in: then nothing is kept or found.
    const QString& directory() const { return directory_; }

    // "<SCOPE UUID>-<kind>[-<key>].json"; the key keeps its letters and numbers, every other
    // character becomes "-", and an empty key counts as none.
    static QString fileName(Kind kind, const QUuid& scope, const std::optional<QString>& key = std::nullopt);
    static QLatin1StringView kindName(Kind kind);

    // The payload, or none: no file, older than seven days, unreadable, or not a T (that file is
    // deleted and the discard logged).
    template <class T>
    QCoro::Task<std::optional<T>> load(Kind kind, QUuid scope, std::optional<QString> key = std::nullopt) {
        auto decoded = std::make_shared<std::optional<T>>();
        std::function<void(const QByteArray&)> decode = [decoded](const QByteArray& bytes) {
            *decoded = decodeJsonBytes<T>(bytes);
        };
        co_await loadDecoding(kind, scope, std::move(key), std::move(decode));
        co_return std::optional<T>(*decoded);
    }
    // Replaces the snapshot (dates in whole seconds, records in their snapshot form: no secrets),
    // then prunes; a failed write is logged.
    template <class T>
    QCoro::Task<void> save(T value, Kind kind, QUuid scope, std::optional<QString> key = std::nullopt) {
        std::function<QByteArray()> encode = [value = std::move(value)] {
            return encodeJsonBytes(value, JsonEncodeOptions{.dates = JsonDateStyle::WholeSeconds, .snapshot = true});
        };
        co_await saveEncoding(kind, scope, std::move(key), std::move(encode));
    }
    // Removes every snapshot; the folder stays, empty.
    QCoro::Task<void> clear();
    // Removes every entry of the folder seven days old or older.
    QCoro::Task<void> prune();

private:
    QCoro::Task<void> loadDecoding(Kind kind, QUuid scope, std::optional<QString> key,
                                   std::function<void(const QByteArray&)> decode);
    QCoro::Task<void> saveEncoding(Kind kind, QUuid scope, std::optional<QString> key, std::function<QByteArray()> encode);

    QString directory_;
    std::unique_ptr<QThreadPool> worker_;
};

}  // namespace velmora
