#pragma once
// The writes that could not reach the backend, per signed-in user, on disk in the order they
// are to be sent: "Outbox/<USER ID>.json" under the application's support folder (owner-only),
// one JSON array of PendingWrite, always written whole and atomically. Before anything is
// stored, a write is folded into a queued creation of the same row, and queued writes the new
// one makes pointless go. Every change refreshes QueuedStatuses, so reads show the statuses
// still waiting.
//
// Each operation runs to its end before the next starts (all on the GUI thread). The file is
// written on a thread of its own, always with the newest queue: a change waits writeDelay on the
// injectable clock, and while a write is under way, so that a burst of changes (a replay's
// removals) goes out in one write; each entry's text is kept, so a write costs little more than
// joining them. Whoever must know a change is on disk before going on waits for written() or
// flush(); the rest is written soon after (at the latest when the outbox is flushed or
// destroyed), and a crash in between leaves an older queue that the replay sends again. Nothing here fails towards the caller: an unreadable file is an empty queue, a
// failed write is logged and the queue lives on in memory.
#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/cancellation.h"
#include "stores/mutation.h"

namespace velmora {

class CoalescingFileWriter;
class QueuedStatuses;

class Outbox {
public:
    // A relative folder lies under AppPaths::applicationSupport(); an absolute one is used as it
    // is; an empty one keeps the queue in memory only. `mirror` may be null (no overlay).
    // `writeFile` stands in for the atomic file write (tests); empty is the real one.
    explicit Outbox(const QString& folder = QStringLiteral("Outbox"), QueuedStatuses* mirror = nullptr,
                    std::function<void(const QString&, const QByteArray&)> writeFile = {});
    ~Outbox();  // flushes
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // How long a change waits before it is handed to the writer, unless someone waits for it.
    static constexpr std::chrono::milliseconds writeDelay{500};

    // The app's queue, mirrored into QueuedStatuses::shared(); flushed when the application quits.
    static Outbox& shared();

    const QString& directory() const { return directory_; }
    const std::optional<QUuid>& scope() const { return scope_; }
    // The file of the scope's queue; empty without a folder or a scope.
    QString fileUrl() const;

    // Switches to the user's queue (read from disk unless the user is already in scope) and
    // answers the number of queued writes. The previous user's queue is flushed first.
    qsizetype setScope(const QUuid& userId);
    // Queues the write (folding and coalescing as described above); answers the new count.
    qsizetype enqueue(const Mutation& mutation);
    // Removes the task's queued status changes created at or before `through`; answers the ids
    // of the entries removed.
    QList<QUuid> dropStatusWrites(const QUuid& taskId, const QDateTime& through);
    // Counts one refusal of that entry.
    void noteRefusal(const QUuid& id);
    void remove(const QUuid& id);
    // After `sent` reached the backend: removes the entry when it is still as it was sent. A
    // creation that changed meanwhile (a status or start day, a new block time folded into it)
    // becomes the writes that carry those changes to the row that now exists, in its place;
    // answers true then (those writes exist only in memory until written()).
    bool markSent(const PendingWrite& sent);

    // Finishes once the queue as it is now is on disk (or its write has failed).
    QFuture<void> written();
    // Blocks until the queue as it is now is on disk (or its write has failed).
    void flush();

    const QList<PendingWrite>& writes() const { return writes_; }
    qsizetype count() const { return writes_.size(); }
    std::optional<PendingWrite> entry(const QUuid& id) const;

private:
    QList<PendingWrite> load();
    void save();
    void handOver();
    QByteArray encodedQueue();
    void refreshMirror();
    std::optional<qsizetype> queuedTaskCreateIndex(const QUuid& taskId) const;
    std::optional<qsizetype> queuedBlockCreateIndex(const QUuid& blockId) const;
    void removeTargeting(const QUuid& target);
    // Every change of the list's length goes through these, so statusWrites_ stays right.
    void countStatusWrite(const PendingWrite& write, qsizetype delta);
    void recountStatusWrites();
    qsizetype removeWhere(const std::function<bool(const PendingWrite&)>& removes);
    void removeEntry(qsizetype index);
    void insertEntry(qsizetype index, PendingWrite write);

    std::optional<QUuid> scope_;
    QList<PendingWrite> writes_;
    QHash<QUuid, qsizetype> statusWrites_;  // queued setTaskStatus entries per task
    QString directory_;
    QueuedStatuses* mirror_;

    // Each entry's text as last written, by entry id, with the entry it was made from.
    struct Encoded {
        PendingWrite write;
        QByteArray json;
        quint64 round = 0;  // the last encodedQueue() that used it
    };
    QHash<QUuid, Encoded> encoded_;
    quint64 encodedRound_ = 0;
    bool dirty_ = false;  // the queue changed since it was last handed to the writer
    std::optional<CancellationToken> handOverAfterDelay_;
    std::unique_ptr<CoalescingFileWriter> writer_;  // none without a folder
};

}  // namespace velmora
