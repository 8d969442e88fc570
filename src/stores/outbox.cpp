#include "stores/outbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPromise>

#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/logging.h"
#include "foundation/uuid_source.h"
#include "foundation/uuid_text.h"
#include "stores/coalescing_file_writer.h"
#include "stores/owner_only_folder.h"
#include "stores/queued_statuses.h"

namespace velmora {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcOutbox, "outbox")

Outbox::Outbox(const QString& folder, QueuedStatuses* mirror, std::function<void(const QString&, const QByteArray&)> writeFile)
    : mirror_(mirror) {
    if (folder.isEmpty()) return;
    const QString base = QDir::isAbsolutePath(folder) ? QString() : AppPaths::applicationSupport();
    if (!QDir::isAbsolutePath(folder) && base.isEmpty()) return;
    directory_ = QDir::cleanPath(base.isEmpty() ? folder : QDir(base).filePath(folder));
    makeOwnerOnlyFolder(directory_);  // a folder that cannot be made shows up as failed writes
    writer_ = std::make_unique<CoalescingFileWriter>([](const QString&) { qCCritical(lcOutbox) << "could not write the queue"; },
                                                     std::move(writeFile));
    writer_->setOnIdle([this] {
        if (!handOverAfterDelay_) handOver();  // a change still in its delay goes when that ends
    });
}

Outbox::~Outbox() { flush(); }  // also ends a pending delay

Outbox& Outbox::shared() {
    static Outbox outbox(u"Outbox"_s, &QueuedStatuses::shared());
    static const bool flushesOnQuit = [] {
        if (auto* app = QCoreApplication::instance()) QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { outbox.flush(); });
        return true;
    }();
    Q_UNUSED(flushesOnQuit);
    return outbox;
}

QString Outbox::fileUrl() const {
    if (directory_.isEmpty() || !scope_) return {};
    return QDir(directory_).filePath(uuidUpper(*scope_) + u".json"_s);
}

qsizetype Outbox::setScope(const QUuid& userId) {
    if (scope_ == userId) return count();
    flush();  // the previous user's last changes go to that user's file, before any file is read
    scope_ = userId;
    encoded_.clear();
    writes_ = load();
    recountStatusWrites();
    refreshMirror();
    return count();
}

QList<PendingWrite> Outbox::load() {
    const QString path = fileUrl();
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    file.close();

    QList<PendingWrite> kept;
    bool damaged = false;
    try {
        const JsonDocument document = JsonDocument::parse(bytes);
        const JsonNode root = document.root();
        if (!root.isArray()) throw JsonDecodeError(QString(), u"not a list"_s);
        qsizetype index = 0;
        for (const JsonNode element : root.elements()) {
            try {
                kept.append(JsonCoder<PendingWrite>::decode(element, JsonPath{}.element(index)));
            } catch (const JsonDecodeError&) {
                // One entry that no longer reads costs only itself.
                damaged = true;
                qCCritical(lcOutbox) << "a queued change was discarded: it no longer decodes";
            }
            ++index;
        }
    } catch (const JsonDecodeError&) {
        damaged = true;
        kept.clear();
        qCCritical(lcOutbox) << "queue discarded: it no longer decodes";
    }
    if (damaged) {
        // Kept aside for whoever wants to look; the queue file is written afresh from what read.
        const QString aside = path + u".unreadable-"_s + QString::number(Clock::system().now().toMSecsSinceEpoch());
        QFile::rename(path, aside);
        writes_ = kept;
        recountStatusWrites();
        save();
        flush();  // the file was moved aside: what read must not live in memory only
    }
    return kept;
}

void Outbox::save() {
    refreshMirror();
    if (!writer_ || !scope_) return;  // the queue lives in memory only
    dirty_ = true;
    if (handOverAfterDelay_) return;
    // The change waits a moment, and then for the writer to be free (it calls back then): the
    // newest queue goes once, however many changes came meanwhile.
    CancellationToken token;
    handOverAfterDelay_ = token;
    [](Outbox* self, CancellationToken token) -> QCoro::Task<void> {
        const bool slept = co_await Clock::system().sleepUnlessCancelled(writeDelay, token);
        if (!slept) co_return;  // handed over already, or the outbox is gone
        self->handOverAfterDelay_.reset();
        if (!self->writer_->isBusy()) self->handOver();
    }(this, token);
}

void Outbox::handOver() {
    if (handOverAfterDelay_) {
        handOverAfterDelay_->cancel();
        handOverAfterDelay_.reset();
    }
    if (!dirty_) return;
    dirty_ = false;
    const QString path = fileUrl();
    if (path.isEmpty()) return;
    QByteArray bytes;
    try {
        bytes = encodedQueue();
    } catch (...) {
        qCCritical(lcOutbox) << "could not write the queue";
        return;
    }
    writer_->write(path, std::move(bytes));
}

// The same text as encodeJsonBytes(writes_), from each entry's kept text where the entry has not
// changed since.
QByteArray Outbox::encodedQueue() {
    ++encodedRound_;
    QByteArray out;
    out.reserve(qsizetype(writes_.size()) * 192 + 2);
    out += '[';
    for (qsizetype i = 0; i < writes_.size(); ++i) {
        const PendingWrite& write = writes_[i];
        if (i > 0) out += ',';
        Encoded& kept = encoded_[write.id];
        if (kept.json.isEmpty() || !(kept.write == write)) kept = Encoded{write, encodeJsonBytes(write), 0};
        kept.round = encodedRound_;
        out += kept.json;
    }
    out += ']';
    // What left the queue leaves the cache.
    if (encoded_.size() > writes_.size()) encoded_.removeIf([this](const auto& entry) { return entry.value().round != encodedRound_; });
    return out;
}

QFuture<void> Outbox::written() {
    if (!writer_) {
        QPromise<void> done;
        done.start();
        done.finish();
        return done.future();
    }
    handOver();
    return writer_->written();
}

void Outbox::flush() {
    if (!writer_) return;
    handOver();
    writer_->flush();
}

void Outbox::refreshMirror() {
    if (!mirror_) return;
    QHash<QUuid, TaskStatus> statuses;
    for (const PendingWrite& write : std::as_const(writes_))
        if (const auto* status = write.mutation.as<Mutation::SetTaskStatus>()) statuses.insert(status->taskId, status->status);
    mirror_->replaceStatuses(std::move(statuses));
}

std::optional<qsizetype> Outbox::queuedTaskCreateIndex(const QUuid& taskId) const {
    for (qsizetype i = 0; i < writes_.size(); ++i)
        if (const auto* create = writes_[i].mutation.as<Mutation::CreateTask>(); create && create->task.id == taskId) return i;
    return std::nullopt;
}

std::optional<qsizetype> Outbox::queuedBlockCreateIndex(const QUuid& blockId) const {
    for (qsizetype i = 0; i < writes_.size(); ++i)
        if (const auto* create = writes_[i].mutation.as<Mutation::CreateBlock>(); create && create->id == blockId) return i;
    return std::nullopt;
}

void Outbox::removeTargeting(const QUuid& target) {
    removeWhere([&target](const PendingWrite& write) { return write.mutation.targetId() == target; });
}

void Outbox::countStatusWrite(const PendingWrite& write, qsizetype delta) {
    const auto* status = write.mutation.as<Mutation::SetTaskStatus>();
    if (!status) return;
    qsizetype& queued = statusWrites_[status->taskId];
    queued += delta;
    if (queued <= 0) statusWrites_.remove(status->taskId);
}

void Outbox::recountStatusWrites() {
    statusWrites_.clear();
    for (const PendingWrite& write : std::as_const(writes_)) countStatusWrite(write, 1);
}

qsizetype Outbox::removeWhere(const std::function<bool(const PendingWrite&)>& removes) {
    for (const PendingWrite& write : std::as_const(writes_))
        if (removes(write)) countStatusWrite(write, -1);
    return writes_.removeIf(removes);  // asks again: the test has no side effects
}

void Outbox::removeEntry(qsizetype index) {
    countStatusWrite(writes_[index], -1);
    writes_.removeAt(index);
}

void Outbox::insertEntry(qsizetype index, PendingWrite write) {
    countStatusWrite(write, 1);
    writes_.insert(index, std::move(write));
}

qsizetype Outbox::enqueue(const Mutation& mutation) {
    // A row deleted before the backend ever saw it leaves nothing to send.
    if (const auto* del = mutation.as<Mutation::DeleteBlock>(); del && queuedBlockCreateIndex(del->blockId)) {
        removeTargeting(del->blockId);
        save();
        return count();
    }
    if (const auto* del = mutation.as<Mutation::DeleteTask>(); del && queuedTaskCreateIndex(del->taskId)) {
        removeTargeting(del->taskId);
        save();
        return count();
    }
    // A change of a row still waiting to be created goes into the creation.
    if (const auto index = queuedTaskCreateIndex(mutation.targetId())) {
        auto* create = writes_[*index].mutation.as<Mutation::CreateTask>();
        if (const auto* day = mutation.as<Mutation::SetTaskStartDate>()) {
            create->task.startDate = day->day;
            save();
            return count();
        }
        if (const auto* status = mutation.as<Mutation::SetTaskStatus>()) {
            create->task.status = status->status;
            save();
            return count();
        }
    }
    if (const auto* move = mutation.as<Mutation::UpdateBlockTime>()) {
        if (const auto index = queuedBlockCreateIndex(move->blockId)) {
            auto* create = writes_[*index].mutation.as<Mutation::CreateBlock>();
            create->start = move->start;
            create->end = move->end;
            save();
            return count();
        }
    }
    removeWhere([&mutation](const PendingWrite& write) { return mutation.supersedes(write.mutation); });
    insertEntry(writes_.size(), PendingWrite{UuidSource::system().next(), Clock::system().now(), mutation, 0});
    save();
    return count();
}

QList<QUuid> Outbox::dropStatusWrites(const QUuid& taskId, const QDateTime& through) {
    QList<QUuid> removed;
    QList<qsizetype> positions;
    // Only as far as the task's last queued status: the replay's entry is the first one.
    qsizetype unseen = statusWrites_.value(taskId);
    for (qsizetype i = 0; i < writes_.size() && unseen > 0; ++i) {
        const PendingWrite& write = writes_[i];
        const auto* status = write.mutation.as<Mutation::SetTaskStatus>();
        if (!status || status->taskId != taskId) continue;
        --unseen;
        if (write.createdAt > through) continue;
        removed << write.id;
        positions << i;
    }
    // From the back, one by one: the first entry leaves without moving the rest.
    for (auto position = positions.crbegin(); position != positions.crend(); ++position) removeEntry(*position);
    if (!removed.isEmpty()) save();
    return removed;
}

void Outbox::noteRefusal(const QUuid& id) {
    for (PendingWrite& write : writes_) {
        if (write.id != id) continue;
        ++write.attempts;
        save();
        return;
    }
}

void Outbox::remove(const QUuid& id) {
    removeWhere([&id](const PendingWrite& write) { return write.id == id; });
    save();
}

bool Outbox::markSent(const PendingWrite& sent) {
    qsizetype index = -1;
    for (qsizetype i = 0; i < writes_.size() && index < 0; ++i)
        if (writes_[i].id == sent.id) index = i;
    if (index < 0) return false;  // coalesced away or settled meanwhile
    const PendingWrite current = writes_[index];
    if (current.mutation == sent.mutation) {
        removeEntry(index);
        save();
        return false;
    }
    // What was folded into the creation while it was on its way still has to go.
    QList<Mutation> followUps;
    if (const auto* now = current.mutation.as<Mutation::CreateTask>()) {
        const auto* then = sent.mutation.as<Mutation::CreateTask>();
        if (then && now->task.status != then->task.status) followUps << Mutation::setTaskStatus(now->task.id, now->task.status);
        if (then && now->task.startDate != then->task.startDate)
            followUps << Mutation::setTaskStartDate(now->task.id, now->task.startDate);
    } else if (const auto* now = current.mutation.as<Mutation::CreateBlock>()) {
        const auto* then = sent.mutation.as<Mutation::CreateBlock>();
        if (then && (now->start != then->start || now->end != then->end))
            followUps << Mutation::updateBlockTime(now->id, now->start, now->end);
    }
    removeEntry(index);
    for (qsizetype i = 0; i < followUps.size(); ++i)
        insertEntry(index + i, PendingWrite{UuidSource::system().next(), current.createdAt, followUps[i], 0});
    save();
    return !followUps.isEmpty();
}

std::optional<PendingWrite> Outbox::entry(const QUuid& id) const {
    for (const PendingWrite& write : writes_)
        if (write.id == id) return write;
    return std::nullopt;
}

}  // namespace velmora
