#include "database_pool.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace velmora::devserver {

namespace {
thread_local Database* currentConnection = nullptr;

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

ScopedConnection::ScopedConnection(Database& connection) : previous_(currentConnection) {
    currentConnection = &connection;
}

ScopedConnection::~ScopedConnection() { currentConnection = previous_; }

DatabasePool::DatabasePool(QByteArray conninfo, int size, qint64 waitMs, Clock clock)
    : conninfo_(std::move(conninfo)),
      size_(std::max(1, size)),
      waitMs_(waitMs),
      clock_(clock ? std::move(clock) : Clock(steadyMs)) {}

DatabasePool::~DatabasePool() { stop(); }

Database& DatabasePool::current() {
    if (!currentConnection)
        throw SqlError(QStringLiteral("08003"), QStringLiteral("no database connection on this thread"));
    return *currentConnection;
}

void DatabasePool::start() {
    if (!workers_.empty()) return;
    for (int i = 0; i < size_; ++i) {
        auto connection = std::make_unique<Database>();
        connection->open(conninfo_);
        connections_.push_back(std::move(connection));
    }
    for (auto& connection : connections_) workers_.emplace_back([this, c = connection.get()] { work(*c); });
}

void DatabasePool::stop() {
    std::deque<Job> abandoned;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && workers_.empty()) return;
        stopping_ = true;
        abandoned.swap(jobs_);
    }
    wake_.notify_all();
    for (const auto& connection : connections_) connection->cancelRunning();
    for (Job& job : abandoned)
        if (job.expired) job.expired();
    // A cancel that reaches the server before its statement does is lost (the job had only just
    // started): it goes out again until no job runs any more.
    while (running() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const auto& connection : connections_) connection->cancelRunning();
    }
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    connections_.clear();
}

void DatabasePool::post(std::function<void()> job, std::function<void()> expired) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            jobs_.push_back({std::move(job), std::move(expired), clock_()});
            wake_.notify_one();
            return;
        }
    }
    if (expired) expired();
}

std::vector<DatabasePool::Job> DatabasePool::takeOverdue(qint64 now) {
    std::vector<Job> overdue;
    // Jobs wait in order, so the overdue ones are at the front.
    while (!jobs_.empty() && now - jobs_.front().postedAt > waitMs_) {
        overdue.push_back(std::move(jobs_.front()));
        jobs_.pop_front();
    }
    return overdue;
}

int DatabasePool::expireOverdue() {
    std::vector<Job> overdue;
    {
        std::lock_guard lock(mutex_);
        overdue = takeOverdue(clock_());
    }
    for (Job& job : overdue)
        if (job.expired) job.expired();
    return int(overdue.size());
}

int DatabasePool::queued() const {
    std::lock_guard lock(mutex_);
    return int(jobs_.size());
}

int DatabasePool::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void DatabasePool::work(Database& connection) {
    ScopedConnection bound(connection);
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping
        std::vector<Job> overdue = takeOverdue(clock_());
        std::optional<Job> job;
        if (!jobs_.empty()) {
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
        }
        lock.unlock();
        for (Job& late : overdue)
            if (late.expired) late.expired();
        if (job) {
            try {
                job->run();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "velmora-devserver: a worker's job failed: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "velmora-devserver: a worker's job failed\n");
            }
            // A job that failed half-way must not leave its transaction open for the next one.
            connection.resetAfterJob();
        }
        lock.lock();
        if (job) --running_;
    }
}

}  // namespace velmora::devserver
