#include "stores/coalescing_file_writer.h"

#include <QMetaObject>
#include <QObject>
#include <QPromise>

#include "foundation/files.h"

namespace velmora {

namespace {

std::shared_ptr<QPromise<void>> startedPromise() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    return promise;
}

}  // namespace

CoalescingFileWriter::CoalescingFileWriter(Failed failed, WriteFile write)
    : failed_(std::move(failed)), write_(write ? std::move(write) : WriteFile(&writeFileAtomically)),
      owner_(std::make_unique<QObject>()) {}

CoalescingFileWriter::~CoalescingFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();  // the loop writes what waits before it stops
    for (auto& [sequence, promise] : promises_) promise->finish();
}

void CoalescingFileWriter::setOnIdle(std::function<void()> onIdle) { onIdle_ = std::move(onIdle); }

void CoalescingFileWriter::write(const QString& path, QByteArray data) {
    {
        std::lock_guard lock(mutex_);
        bool replaced = false;
        for (Job& job : waiting_) {
            if (job.path != path) continue;
            job.data = std::move(data);
            replaced = true;
            break;
        }
        if (!replaced) waiting_.append(Job{path, std::move(data)});
        ++handedOver_;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

bool CoalescingFileWriter::isBusy() const {
    std::lock_guard lock(mutex_);
    return writing_ || !waiting_.isEmpty();
}

void CoalescingFileWriter::flush() {
    std::unique_lock lock(mutex_);
    const qint64 target = handedOver_;
    done_.wait(lock, [&] { return finished_ >= target; });
}

QFuture<void> CoalescingFileWriter::written() {
    auto promise = startedPromise();
    QFuture<void> future = promise->future();
    std::lock_guard lock(mutex_);
    if (finished_ >= handedOver_) promise->finish();
    else promises_.emplace_back(handedOver_, std::move(promise));
    return future;
}

void CoalescingFileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !waiting_.isEmpty(); });
        if (waiting_.isEmpty()) return;  // stopping, and everything is written
        const QList<Job> jobs = std::exchange(waiting_, {});
        const qint64 upTo = handedOver_;
        writing_ = true;
        lock.unlock();
        for (const Job& job : jobs) {
            try {
                write_(job.path, job.data);
            } catch (...) {
                if (failed_) failed_(job.path);
            }
        }
        lock.lock();
        writing_ = false;
        finished_ = upTo;
        // Finished and posted before a flush() can return: after it, written() futures are done
        // and the idle call is on its way. (A future's watchers are told through their own
        // thread's event loop, never from here.)
        std::erase_if(promises_, [&](auto& entry) {
            if (entry.first > upTo) return false;
            entry.second->finish();
            return true;
        });
        if (waiting_.isEmpty() && !stopping_)
            QMetaObject::invokeMethod(
                owner_.get(), [this] { if (onIdle_) onIdle_(); }, Qt::QueuedConnection);
        done_.notify_all();
    }
}

}  // namespace velmora
