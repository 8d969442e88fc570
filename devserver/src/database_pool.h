#pragma once
// The connections requests run on: one PostgreSQL connection per worker thread. Jobs start in
// the order they were posted; a job that could not start within the wait is given up (its
// `expired` runs instead), so a pool that stays busy answers "busy" instead of queueing for ever.
//
// exec, execScript and transactionAs act on the calling worker's own connection, so a service
// or an edge-function handler writes `context.database.transactionAs(role, …)` and runs on
// whichever worker picked its request up.
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "database.h"

namespace velmora::devserver {

class DatabasePool {
public:
    // Milliseconds of a steady clock; replaceable so tests can move time.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kDefaultWaitMs = 10000;

    DatabasePool(QByteArray conninfo, int size, qint64 waitMs = kDefaultWaitMs, Clock clock = {});
    ~DatabasePool();
    DatabasePool(const DatabasePool&) = delete;
    DatabasePool& operator=(const DatabasePool&) = delete;

    // Opens every connection and starts the workers. Throws SqlError when one cannot connect.
    void start();
    // Cancels the statements still running, gives up the queued jobs (their `expired` runs), ends
    // the workers and closes the connections. The server lets in-flight work finish first.
    void stop();

    // Runs `job` on a worker with that worker's connection current. `expired` runs instead when
    // the job waited longer than the pool's wait, or the pool stopped first.
    void post(std::function<void()> job, std::function<void()> expired = {});
    // Gives up the jobs that have waited longer than the wait; answers how many.
    int expireOverdue();
    // Jobs waiting, and jobs running.
    int queued() const;
    int running() const;

    int size() const { return size_; }
    qint64 waitMs() const { return waitMs_; }
    const QByteArray& conninfo() const { return conninfo_; }

    // The calling thread's connection (a worker's, or one bound with ScopedConnection); throws
    // SqlError 08003 on any other thread.
    static Database& current();
    SqlResult exec(const QString& sql, const QList<SqlParam>& params = {}) { return current().exec(sql, params); }
    void execScript(const QString& sql) { current().execScript(sql); }
    template <class F>
    auto transactionAs(const RequestRole& role, F&& fn) {
        return current().transactionAs(role, std::forward<F>(fn));
    }

    // Bumped whenever the schema changed; caches of catalog facts compare it.
    quint64 schemaGeneration() const { return schemaGeneration_.load(); }
    void notifySchemaChanged() { ++schemaGeneration_; }

private:
    struct Job {
        std::function<void()> run;
        std::function<void()> expired;
        qint64 postedAt = 0;
    };
    void work(Database& connection);
    std::vector<Job> takeOverdue(qint64 now);

    QByteArray conninfo_;
    int size_;
    qint64 waitMs_;
    Clock clock_;
    std::vector<std::unique_ptr<Database>> connections_;
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    int running_ = 0;
    bool stopping_ = false;
    std::atomic<quint64> schemaGeneration_{1};
};

// Makes a connection the calling thread's current one for the scope (tests, start-up work).
class ScopedConnection {
public:
    explicit ScopedConnection(Database& connection);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

private:
    Database* previous_;
};

}  // namespace velmora::devserver
