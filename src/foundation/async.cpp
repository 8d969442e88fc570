#include "foundation/async.h"

#include "foundation/logging.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <qcoro/qcoronetworkreply.h>

namespace velmora {

QCoro::Task<QNetworkReply*> awaitReply(QNetworkReply* reply, CancellationToken token) {
    QPointer<QNetworkReply> guard(reply);
    // Queued: aborting emits finished, which would resume this coroutine inside cancel().
    auto registration = token.onCancel([guard] {
        if (guard) {
            QMetaObject::invokeMethod(
                guard.data(),
                [guard] {
                    if (guard && guard->isRunning()) {
                        guard->abort();
                    }
                },
                Qt::QueuedConnection);
        }
    });
    if (!reply->isFinished()) {
        co_await reply;
    }
    registration.reset();
    token.throwIfCancelled();
    co_return reply;
}

namespace {

QCoro::Task<void> runChild(CancellableTask child, CancellationToken group, std::shared_ptr<std::exception_ptr> failure) {
    try {
        co_await child(group);
    } catch (const CancelledError&) {
        // Siblings stopped because of the group are not failures; a child that cancels itself is.
        if (!group.isCancelled() && !*failure) {
            *failure = std::current_exception();
            group.cancel();
        }
    } catch (...) {
        if (!*failure) {
            *failure = std::current_exception();
            group.cancel();
        }
    }
}

}  // namespace

QCoro::Task<void> runConcurrently(std::vector<CancellableTask> children, CancellationToken token) {
    token.throwIfCancelled();
    const auto group = token.child();
    auto failure = std::make_shared<std::exception_ptr>();
    std::vector<QCoro::Task<void>> running;
    running.reserve(children.size());
    for (auto& child : children) {
        running.push_back(runChild(child, group, failure));
    }
    for (auto& task : running) {
        co_await task;
    }
    token.throwIfCancelled();
    if (*failure) {
        std::rethrow_exception(*failure);
    }
}

namespace {

QCoro::Task<void> runKeepingFailure(CancellableTask child, CancellationToken token, std::shared_ptr<std::exception_ptr> failure) {
    try {
        co_await child(token);
    } catch (...) {
        *failure = std::current_exception();
    }
}

}  // namespace

QCoro::Task<void> runSideBySide(CancellableTask first, CancellableTask second, CancellationToken token) {
    token.throwIfCancelled();
    const auto secondToken = token.child();
    auto firstFailure = std::make_shared<std::exception_ptr>();
    auto secondFailure = std::make_shared<std::exception_ptr>();
    QCoro::Task<void> firstRun = runKeepingFailure(std::move(first), token.child(), firstFailure);
    QCoro::Task<void> secondRun = runKeepingFailure(std::move(second), secondToken, secondFailure);
    co_await firstRun;
    if (*firstFailure) secondToken.cancel();
    co_await secondRun;
    token.throwIfCancelled();
    if (*firstFailure) std::rethrow_exception(*firstFailure);
    if (*secondFailure) std::rethrow_exception(*secondFailure);
}

struct KeyedTask::Run {
    CancellationToken token;
    bool finished = false;
};

namespace {

QCoro::Task<void> runKeyed(CancellableTask body, CancellationToken token, std::shared_ptr<KeyedTask::Run> run,
                           QString keyText) {
    try {
        co_await body(token);
    } catch (const CancelledError&) {
    } catch (const std::exception& e) {
        qCWarning(lcFoundation) << "keyed task" << keyText << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcFoundation) << "keyed task" << keyText << "failed";
    }
    run->finished = true;
}

}  // namespace

KeyedTask::~KeyedTask() {
    cancel();
}

void KeyedTask::start(const QVariant& key, CancellableTask body) {
    if (key_ && *key_ == key) {
        return;
    }
    if (run_) {
        run_->token.cancel();
    }
    key_ = key;
    run_ = std::make_shared<Run>();
    runKeyed(std::move(body), run_->token, run_, key.toString());
}

void KeyedTask::cancel() {
    if (run_) {
        run_->token.cancel();
        run_.reset();
    }
    key_.reset();
}

bool KeyedTask::isRunning() const {
    return run_ && !run_->finished;
}

bool isMainThread() {
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void assertMainThread(const char* where) {
    if (!isMainThread()) {
        qCCritical(lcFoundation) << "must run on the main thread:" << (where ? where : "(unnamed)");
        Q_ASSERT_X(false, where ? where : "assertMainThread", "must run on the main thread");
    }
}

}  // namespace velmora
