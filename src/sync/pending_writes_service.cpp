#include "sync/pending_writes_service.h"

#include <QCoreApplication>

#include <algorithm>

#include <qcoro/qcorofuture.h>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "backend/supabase_client_provider.h"
#include "foundation/clock.h"
#include "foundation/logging.h"
#include "repositories/repositories.h"
#include "stores/outbox.h"
#include "sync/network_monitor.h"

namespace velmora {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcReplay, "outbox")

PendingWritesService::PendingWritesService(Outbox& outbox, NetworkMonitor& monitor, SupabaseClient& client, QObject* parent)
    : QObject(parent), outbox_(outbox), monitor_(monitor), client_(client) {}

PendingWritesService::~PendingWritesService() {
    cancelRetry();
    if (&PendingWrites::shared() == this) PendingWrites::setShared(nullptr);
}

PendingWritesService& PendingWritesService::shared() {
    static PendingWritesService* service = [] {
        auto* made = new PendingWritesService(Outbox::shared(), NetworkMonitor::shared(), SupabaseClientProvider::shared(),
                                              QCoreApplication::instance());
        PendingWrites::setShared(made);
        return made;
    }();
    return *service;
}

PendingWritesService::Outcome PendingWritesService::outcomeOf(const Mutation& mutation, const AppError& error) {
    switch (error.kind()) {
    case AppError::Kind::network:
    case AppError::Kind::cancelled:
    case AppError::Kind::notAuthenticated:
        return Outcome::stalled;
    case AppError::Kind::server: {
        const int status = error.status().value_or(0);
        // A sign-in the backend no longer takes, a timeout, a rate limit or a backend in trouble
        // says nothing about the write itself.
        if (status == 401 || status == 408 || status == 429 || status >= 500) return Outcome::stalled;
        if (error.code().startsWith(u"PGRST30"_s)) return Outcome::stalled;  // the token was refused
        const bool creation = mutation.as<Mutation::CreateTask>() || mutation.as<Mutation::CreateBlock>();
        // The row exists under its own id: an earlier pass got it in before it could note so.
        if (creation && error.code() == u"23505"_s && error.text().contains(u"_pkey"_s)) return Outcome::sent;
        return Outcome::refused;
    }
    case AppError::Kind::invalidInput:
    case AppError::Kind::decoding:
    case AppError::Kind::unknown:
    case AppError::Kind::notFound:
        return Outcome::refused;
    }
    return Outcome::refused;
}

std::chrono::seconds PendingWritesService::retryDelay(qint64 consecutiveStalls) {
    const qint64 exponent = std::min<qint64>(std::max<qint64>(consecutiveStalls - 1, 0), 8);
    return std::chrono::seconds(std::min<qint64>(120, 10 * (qint64(1) << exponent)));
}

void PendingWritesService::setCount(qint64 count) {
    if (count_ == count) return;
    count_ = count;
    emit countChanged();
}

void PendingWritesService::setSending(bool sending) {
    if (isSending_ == sending) return;
    isSending_ = sending;
    emit isSendingChanged();
}

void PendingWritesService::setConsecutiveStalls(qint64 stalls) {
    if (consecutiveStalls_ == stalls) return;
    consecutiveStalls_ = stalls;
    emit consecutiveStallsChanged();
}

void PendingWritesService::cancelRetry() {
    if (!retry_) return;
    retry_->cancel();
    retry_.reset();
    emit retryChanged();
}

bool PendingWritesService::signedInAsBoundUser() const { return userId_ && client_.signedInUserId() == userId_; }

QCoro::Task<void> PendingWritesService::bind(std::optional<QUuid> userId) {
    if (!userId) {
        if (userId_) {
            userId_.reset();
            emit userIdChanged();
        }
        cancelRetry();
        setCount(0);
        co_return;
    }
    if (userId == userId_) co_return;
    userId_ = userId;
    emit userIdChanged();
    setCount(outbox_.setScope(*userId));
    QPointer<PendingWritesService> self(this);
    monitor_.setOnImproved([self] {
        if (!self) return;
        self->setConsecutiveStalls(0);
        self->replaySoon();
    });
    monitor_.start();
    const Repositories repositories = Repositories::current();
    co_await replay(repositories.task, repositories.calendar);
}

void PendingWritesService::replaySoon() {
    const Repositories repositories = Repositories::current();
    QPointer<PendingWritesService> self(this);
    [](QPointer<PendingWritesService> service, Repositories repos) -> QCoro::Task<void> {
        if (service) co_await service->replay(repos.task, repos.calendar);
    }(self, repositories);
}

QCoro::Task<bool> PendingWritesService::holdIfOffline(Mutation mutation, std::exception_ptr error) {
    if (!userId_) co_return false;  // no queue to keep it in for anybody
    if (AppError::from(error).kind() != AppError::Kind::network) co_return false;
    setCount(outbox_.enqueue(mutation));
    // A refused connection reports no stall, so the monitor may never call: without a pass
    // running or a timer waiting, nothing else would send it.
    if (!isSending_ && !retry_) {
        const Repositories repositories = Repositories::current();
        scheduleRetry(repositories.task, repositories.calendar);
    }
    // Held means kept: the caller may tell the user so only once the write is on disk.
    co_await outbox_.written();
    co_return true;
}

QCoro::Task<void> PendingWritesService::settle(QUuid taskId, QDateTime through) {
    const QList<QUuid> dropped = outbox_.dropStatusWrites(taskId, through);
    setCount(outbox_.count());
    // Dropping the very write the replay is sending may reach the disk later: a crash before
    // then only sends it once more. Any other dropped status is older than the one the backend
    // now has, and must never be sent after it.
    if (sending_ && dropped.contains(*sending_)) sendingSettled_ = true;
    const bool onlyTheOneOnItsWay = std::all_of(dropped.cbegin(), dropped.cend(), [this](const QUuid& id) { return id == sending_; });
    if (!onlyTheOneOnItsWay) co_await outbox_.written();
}

QCoro::Task<void> PendingWritesService::replay(std::shared_ptr<TaskRepositoring> tasks,
                                               std::shared_ptr<CalendarRepositoring> calendar) {
    if (isSending_) co_return;
    if (monitor_.reach() == NetworkMonitor::Reach::offline) co_return;
    if (!signedInAsBoundUser()) co_return;
    QPointer<PendingWritesService> self(this);
    cancelRetry();
    setSending(true);
    const QUuid user = *userId_;
    const QList<PendingWrite> queued = outbox_.writes();
    bool stalled = false;
    bool userChanged = false;
    for (const PendingWrite& listed : queued) {
        if (userId_ != user || client_.signedInUserId() != user) {
            userChanged = true;
            break;
        }
        // As the queue holds it now: gone when coalesced or settled meanwhile, changed when
        // something was folded into it.
        const std::optional<PendingWrite> write = outbox_.entry(listed.id);
        if (!write) continue;
        std::exception_ptr failure;
        sending_ = write->id;
        sendingSettled_ = false;
        try {
            co_await apply(write->mutation, tasks, calendar);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        sending_.reset();
        if (userId_ != user) {
            userChanged = true;  // the answer belongs to a queue that is no longer in scope
            break;
        }
        const Outcome outcome = failure ? outcomeOf(write->mutation, AppError::from(failure)) : Outcome::sent;
        if (outcome == Outcome::stalled) {
            stalled = true;
            break;
        }
        if (outcome == Outcome::sent) {
            // A change folded into a sent creation now lives only in the writes that replace it:
            // on disk before anything else, or a crash would lose it for good.
            // (A status the repository settled is gone already.)
            if (!sendingSettled_ && outbox_.markSent(*write)) {
                co_await outbox_.written();
                if (!self) co_return;
            }
        } else {
            outbox_.noteRefusal(write->id);
            if (write->attempts + 1 >= refusalsBeforeDropping) {
                qCCritical(lcReplay, "dropping a queued change after %ld refusals", long(refusalsBeforeDropping));
                outbox_.remove(write->id);
            }
        }
        setCount(outbox_.count());
    }
    if (!userChanged) {
        setCount(outbox_.count());
        if (stalled && count_ > 0) {
            setConsecutiveStalls(consecutiveStalls_ + 1);
            scheduleRetry(tasks, calendar);
        } else if (consecutiveStalls_ != 0) {
            setConsecutiveStalls(0);
        }
    }
    setSending(false);
}

QCoro::Task<void> PendingWritesService::apply(Mutation mutation, std::shared_ptr<TaskRepositoring> tasks,
                                              std::shared_ptr<CalendarRepositoring> calendar) {
    if (const auto* m = mutation.as<Mutation::CreateTask>()) {
        TaskInsert insert;
        insert.id = m->task.id;
        insert.projectId = m->task.projectId;
        insert.title = m->task.title;
        insert.status = m->task.status;
        insert.priority = m->task.priority;
        insert.description = m->task.description;
        insert.deadline = m->task.deadline;
        insert.startDate = m->task.startDate;
        insert.estimatedMinutes = m->task.estimatedMinutes;
        insert.createdBy = m->task.createdBy;
        co_await tasks->createTask(insert);
    } else if (const auto* m = mutation.as<Mutation::SetTaskStatus>()) {
        co_await tasks->setStatus(m->status, m->taskId);
    } else if (const auto* m = mutation.as<Mutation::SetTaskStartDate>()) {
        co_await tasks->setStartDate(m->day, m->taskId);
    } else if (const auto* m = mutation.as<Mutation::DeleteTask>()) {
        co_await tasks->deleteTask(m->taskId);
    } else if (const auto* m = mutation.as<Mutation::CreateBlock>()) {
        BlockInsert insert;
        insert.id = m->id;
        insert.taskId = m->taskId;
        insert.userId = m->userId;
        insert.startTime = m->start;
        insert.endTime = m->end;
        insert.source = CalendarBlockSource::planned;
        co_await calendar->insertBlock(insert);
    } else if (const auto* m = mutation.as<Mutation::UpdateBlockTime>()) {
        co_await calendar->moveBlock(m->blockId, m->start, m->end);
    } else if (const auto* m = mutation.as<Mutation::DeleteBlock>()) {
        co_await calendar->deleteBlock(m->blockId);
    }
}

void PendingWritesService::scheduleRetry(std::shared_ptr<TaskRepositoring> tasks, std::shared_ptr<CalendarRepositoring> calendar) {
    if (!userId_) return;
    const std::chrono::seconds delay = retryDelay(consecutiveStalls_);
    if (retry_) retry_->cancel();
    CancellationToken token;
    retry_ = token;
    emit retryChanged();
    retryAfter(QPointer<PendingWritesService>(this), delay, std::move(tasks), std::move(calendar), token);
}

QCoro::Task<void> PendingWritesService::retryAfter(QPointer<PendingWritesService> self, std::chrono::seconds delay,
                                                   std::shared_ptr<TaskRepositoring> tasks,
                                                   std::shared_ptr<CalendarRepositoring> calendar, CancellationToken token) {
    const bool slept = co_await Clock::system().sleepUnlessCancelled(delay, token);
    if (!slept || !self) co_return;
    if (self->retry_ && *self->retry_ == token) {
        self->retry_.reset();
        emit self->retryChanged();
    }
    co_await self->replay(std::move(tasks), std::move(calendar));
}

}  // namespace velmora
