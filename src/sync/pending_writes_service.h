#pragma once
// The pending-writes service: the one place a screen keeps a task or block write that failed for
// lack of network (holdIfOffline), and the replay that sends the queue again.
//
// - bind() ties the queue (Outbox) to the signed-in user; no pass runs without a bound user, or
//   while the client is signed in as someone else, and a pass stops when the user changes, so
//   one person's writes never go out as another's.
// - A pass runs when a user is bound, when the network monitor reports a better reach, after a
//   token refresh or a sign-in, and on a retry timer after a pass that stalled (10 s, doubling,
//   at most 120 s). A write that is held while nothing else would replay it arms the timer too.
// - A pass sends the writes one at a time, in order, each as the queue holds it at that moment;
//   one the backend accepted is removed (or, when a change was folded into it meanwhile, turned
//   into the writes that carry that change). Only a definite refusal counts against a write,
//   and the third drops it; a lost connection, a cancellation, an expired or refused sign-in,
//   408, 429 and 5xx stop the pass as a stall, uncounted. A creation refused as a duplicate of
//   its own id reached the backend earlier and counts as sent.
// - What the queue must not lose is on disk before going on: a held write before holdIfOffline
//   answers, a settled status unless it is the one the pass is sending; the rest of a pass's
//   removals are written together, soon after (a crash in between sends them once more).
// On the GUI thread.
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

#include "foundation/cancellation.h"
#include "stores/pending_writes.h"

namespace velmora {

class AppError;
class CalendarRepositoring;
class NetworkMonitor;
class Outbox;
class SupabaseClient;
class TaskRepositoring;

class PendingWritesService final : public QObject, public PendingWrites {
    Q_OBJECT
public:
    PendingWritesService(Outbox& outbox, NetworkMonitor& monitor, SupabaseClient& client, QObject* parent = nullptr);
    ~PendingWritesService() override;
    // The app's service, over the shared queue, monitor and client; registered as
    // PendingWrites::shared() when made.
    static PendingWritesService& shared();

    // What a failure means for a queued write.
    enum class Outcome { sent, stalled, refused };
    static Outcome outcomeOf(const Mutation& mutation, const AppError& error);
    // min(120, 10 × 2^min(max(stalls − 1, 0), 8)) seconds.
    static std::chrono::seconds retryDelay(qint64 consecutiveStalls);
    static constexpr qint64 refusalsBeforeDropping = 3;

    qint64 count() const { return count_; }
    bool isSending() const { return isSending_; }
    const std::optional<QUuid>& userId() const { return userId_; }
    qint64 consecutiveStalls() const { return consecutiveStalls_; }
    bool hasRetry() const { return retry_.has_value(); }

    // The signed-in user, or none (signed out, loading): none unbinds and stops the timer; the
    // queue's file stays for when that user signs in again.
    QCoro::Task<void> bind(std::optional<QUuid> userId);
    QCoro::Task<bool> holdIfOffline(Mutation mutation, std::exception_ptr error) override;
    QCoro::Task<void> settle(QUuid taskId, QDateTime through) override;

    // One pass over the queue (see above). Never throws.
    QCoro::Task<void> replay(std::shared_ptr<TaskRepositoring> tasks, std::shared_ptr<CalendarRepositoring> calendar);
    // A pass with the current repositories, not awaited (a refreshed session, a sign-in).
    void replaySoon();
    // Sends one write through the repository operation it stands for; rethrows its failure.
    static QCoro::Task<void> apply(Mutation mutation, std::shared_ptr<TaskRepositoring> tasks,
                                   std::shared_ptr<CalendarRepositoring> calendar);
    void scheduleRetry(std::shared_ptr<TaskRepositoring> tasks, std::shared_ptr<CalendarRepositoring> calendar);

signals:
    void countChanged();
    void isSendingChanged();
    void userIdChanged();
    void consecutiveStallsChanged();
    void retryChanged();

private:
    void setCount(qint64 count);
    void setSending(bool sending);
    void setConsecutiveStalls(qint64 stalls);
    void cancelRetry();
    bool signedInAsBoundUser() const;
    static QCoro::Task<void> retryAfter(QPointer<PendingWritesService> self, std::chrono::seconds delay,
                                        std::shared_ptr<TaskRepositoring> tasks, std::shared_ptr<CalendarRepositoring> calendar,
                                        CancellationToken token);

    Outbox& outbox_;
    NetworkMonitor& monitor_;
    SupabaseClient& client_;
    qint64 count_ = 0;
    bool isSending_ = false;
    std::optional<QUuid> userId_;
    std::optional<CancellationToken> retry_;
    std::optional<QUuid> sending_;  // the queue entry the pass is sending right now
    bool sendingSettled_ = false;   // and settle() removed it
    qint64 consecutiveStalls_ = 0;
};

}  // namespace velmora
