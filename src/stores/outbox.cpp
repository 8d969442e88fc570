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
    writer_->setOnIdle([this] { handOver(); });
}

Outbox::~Outbox() { flush(); }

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
        save();
    }
    return kept;
}

void Outbox::save() {
    refreshMirror();
    if (!writer_ || !scope_) return;  // the queue lives in memory only
    dirty_ = true;
    // While a write is under way the change waits: the writer calls back when it is free, and
    // the newest queue goes then, once, however many changes came meanwhile.
    if (!writer_->isBusy()) handOver();
}

void Outbox::handOver() {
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
    QHash<QUuid, Encoded> next;
    next.reserve(writes_.size());
    QByteArray out;
    out.reserve(qsizetype(writes_.size()) * 192 + 2);
    out += '[';
    for (qsizetype i = 0; i < writes_.size(); ++i) {
        const PendingWrite& write = writes_[i];
        if (i > 0) out += ',';
        const auto kept = encoded_.constFind(write.id);
        const QByteArray json = kept != encoded_.cend() && kept->write == write ? kept->json : encodeJsonBytes(write);
        out += json;
        next.insert(write.id, Encoded{write, json});
    }
    out += ']';
    encoded_ = std::move(next);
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
    writes_.removeIf([&target](const PendingWrite& write) { return write.mutation.targetId() == target; });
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
    writes_.removeIf([&mutation](const PendingWrite& write) { return mutation.supersedes(write.mutation); });
    writes_.append(PendingWrite{UuidSource::system().next(), Clock::system().now(), mutation, 0});
    save();
    return count();
}

QList<QUuid> Outbox::dropStatusWrites(const QUuid& taskId, const QDateTime& through) {
    QList<QUuid> removed;
    writes_.removeIf([&](const PendingWrite& write) {
        const auto* status = write.mutation.as<Mutation::SetTaskStatus>();
        if (!status || status->taskId != taskId || write.createdAt > through) return false;
        removed << write.id;
        return true;
    });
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
    writes_.removeIf([&id](const PendingWrite& write) { return write.id == id; });
    save();
}

bool Outbox::markSent(const PendingWrite& sent) {
    qsizetype index = -1;
    for (qsizetype i = 0; i < writes_.size() && index < 0; ++i)
        if (writes_[i].id == sent.id) index = i;
    if (index < 0) return false;  // coalesced away or settled meanwhile
    const PendingWrite current = writes_[index];
    if (current.mutation == sent.mutation) {
        writes_.removeAt(index);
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
    writes_.removeAt(index);
    for (qsizetype i = 0; i < followUps.size(); ++i)
        writes_.insert(index + i, PendingWrite{UuidSource::system().next(), current.createdAt, followUps[i], 0});
    save();
    return !followUps.isEmpty();
}

std::optional<PendingWrite> Outbox::entry(const QUuid& id) const {
    for (const PendingWrite& write : writes_)
        if (write.id == id) return write;
    return std::nullopt;
}

}  // namespace velmora
