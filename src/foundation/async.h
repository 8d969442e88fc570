#pragma once
// The async helpers every layer uses on top of QCoro tasks and the cancellation token:
// awaiting a network reply that a cancellation aborts, a task tied to a key (restarted when the
// key changes), concurrent children that fail together, and the main-thread check.
#include "foundation/cancellation.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QNetworkReply;

namespace velmora {

// Awaits the reply until it finishes. When the token is cancelled first, the reply is aborted and
// CancelledError is thrown, also when the reply finished in the meantime: a cancelled request
// never hands back its result. The reply stays owned by the caller.
QCoro::Task<QNetworkReply*> awaitReply(QNetworkReply* reply, CancellationToken token);

// One child of runConcurrently / a keyed task's body: gets the token it must check.
using CancellableTask = std::function<QCoro::Task<void>(CancellationToken)>;

// Runs the children at once, each with a child token of `token`, and finishes when all have
// finished. The first failure cancels the others and is rethrown once they are done; when
// `token` is cancelled the whole run ends with CancelledError. Children may write their results
// into the caller's locals: they have all finished before this returns.
QCoro::Task<void> runConcurrently(std::vector<CancellableTask> children, CancellationToken token = CancellationToken());

// Runs two children at once where the first one's failure matters most: waits for the first;
// when it failed, cancels the second, waits for it and rethrows the first's failure (even when
// the second failed earlier); otherwise waits for the second and rethrows its failure, if any.
QCoro::Task<void> runSideBySide(CancellableTask first, CancellableTask second, CancellationToken token = CancellationToken());

// A task bound to a key, the way a view reloads when what it shows changes: start() with a new
// key cancels the run in progress and starts the body with a fresh token; start() with the key
// of the current run (running or finished) does nothing. cancel() (or destruction) cancels the
// current run and forgets the key, so the next start() runs again. A body's failures other than
// cancellation are logged: the body reports its own errors where the user can see them.
class KeyedTask {
public:
    KeyedTask() = default;
    ~KeyedTask();
    KeyedTask(const KeyedTask&) = delete;
    KeyedTask& operator=(const KeyedTask&) = delete;

    void start(const QVariant& key, CancellableTask body);
    void cancel();
    bool isRunning() const;
    std::optional<QVariant> key() const { return key_; }

    struct Run;  // the state one run shares with its coroutine

private:
    std::optional<QVariant> key_;
    std::shared_ptr<Run> run_;
};

bool isMainThread();
// Checks that the caller runs on the application's main thread; a debug build stops on a
// violation, a release build logs it.
void assertMainThread(const char* where = nullptr);

}  // namespace velmora
