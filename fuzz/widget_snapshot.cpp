// The files the app shares with its widgets program, as the other program (or anyone who can
// write the shared folder) left them. The input is written as the day snapshot and as the queue
// of done toggles. The snapshot reads as the decoder reads it, and what reads writes back as a
// file that reads the same; the day's questions (current and next block, the first open
// item, waiting items, staleness) answer consistently. The queue reads alike; a drain takes
// exactly what the queue held, and a file it cannot read is left as it was.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bridge/app_group.h"
#include "bridge/widget_bridge.h"
#include "fuzz_support.h"

using namespace velmora;

namespace {

void place(AppGroup::File which, const QByteArray& bytes) {
    const std::optional<QString> path = AppGroup::url(which);
    if (!path) fuzz::fail("the shared folder can be had");
    QFile::remove(*path + QStringLiteral(".draining"));
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) fuzz::fail("a shared file can be written");
    file.write(bytes);
}

template <class T>
std::optional<T> decoded(const QByteArray& bytes) {
    try {
        return decodeJsonBytes<T>(bytes);
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}

void checkSnapshot(const QByteArray& bytes) {
    place(AppGroup::File::snapshot, bytes);
    const std::optional<WidgetSnapshot> read = WidgetBridge::readSnapshot();
    fuzz::check(read == decoded<WidgetSnapshot>(bytes), "the bridge reads the snapshot as the decoder does");
    if (!read) return;
    fuzz::checkRecordRoundTrip<WidgetSnapshot>(bytes);
    WidgetBridge::write(*read);
    fuzz::check(WidgetBridge::readSnapshot() == read, "a snapshot written reads back the same");

    const QDateTime now = fuzz::fixedNow();
    if (const auto current = read->currentBlock(now)) fuzz::check(current->contains(now), "the current block holds now");
    if (const auto next = read->nextBlock(now)) fuzz::check(next->start > now, "the next block starts later");
    if (const auto open = read->firstOpenItem()) fuzz::check(!open->isDone, "the first open item is open");
    for (const WidgetSnapshot::Item& item : read->waitingItems()) {
        fuzz::check(!item.isDone, "a waiting item is open");
        item.isOverdue(now);
    }
    read->isStale(now);
}

void checkQueue(const QByteArray& bytes) {
    place(AppGroup::File::pending, bytes);
    const auto expected = decoded<QList<WidgetBridge::PendingAction>>(bytes);
    fuzz::check(WidgetBridge::pendingActions() == expected.value_or(QList<WidgetBridge::PendingAction>()),
                "the bridge reads the queue as the decoder does");
    const QList<WidgetBridge::PendingAction> drained = WidgetBridge::drainPendingActions();
    fuzz::check(drained == expected.value_or(QList<WidgetBridge::PendingAction>()), "a drain takes what the queue held");
    const std::optional<QString> path = AppGroup::url(AppGroup::File::pending);
    if (!expected || expected->isEmpty()) {
        QFile file(*path);
        fuzz::check(file.open(QIODevice::ReadOnly) && file.readAll() == bytes, "a queue not taken is left as it was");
    } else {
        fuzz::check(!QFile::exists(*path), "a drained queue is gone");
    }
}

}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    static const QTemporaryDir dir;
    static const bool placed = (AppGroup::setContainerOverride(dir.path()), true);
    (void)placed;
    checkSnapshot(bytes);
    checkQueue(bytes);
}
