// The offline queue's file as the app finds it on disk (written by an older version, cut short,
// edited by hand). Whatever it holds, opening the queue keeps the entries that read, and the
// file it leaves behind opens to exactly those entries; the entries kept read back from their
// own coding as themselves. Writes queued on top fold and coalesce without ever losing the
// count: the queue grows by at most one write per enqueue.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include "foundation/uuid_text.h"
#include "fuzz_support.h"
#include "stores/outbox.h"

using namespace velmora;

namespace {

const QUuid& user() {
    static const QUuid id(QStringLiteral("{7C9E6679-7425-40DE-944B-E07FC1F90AE7}"));
    return id;
}

QString folder() {
    static const QTemporaryDir dir;
    return dir.path();
}

}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    static const QString root = folder();
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    {
        QFile file(QDir(root).filePath(uuidUpper(user()) + QStringLiteral(".json")));
        if (!file.open(QIODevice::WriteOnly)) fuzz::fail("the queue file can be written");
        file.write(bytes);
    }
    fuzz::checkRecordRoundTrip<QList<PendingWrite>>(bytes);

    Outbox outbox(root);
    outbox.setScope(user());
    const QList<PendingWrite> kept = outbox.writes();
    for (const PendingWrite& write : kept) {
        const QByteArray one = encodeJsonBytes(write);
        fuzz::check(decodeJsonBytes<PendingWrite>(one) == write, "a kept entry reads back as itself", QString::fromUtf8(one));
    }
    {
        Outbox again(root);
        again.setScope(user());
        fuzz::check(again.writes() == kept, "the file left behind opens to the entries kept",
                    QString::fromUtf8(encodeJsonBytes(again.writes())));
    }

    // Later writes to rows the file names (the first few: every change is a synced file write).
    for (const PendingWrite& write : kept.first(std::min<qsizetype>(kept.size(), 4))) {
        const QUuid target = write.mutation.targetId();
        const qsizetype before = outbox.count();
        const qsizetype after = outbox.enqueue(Mutation::setTaskStatus(target, TaskStatus::done));
        fuzz::check(after <= before + 1, "an enqueue adds at most one write");
        outbox.enqueue(Mutation::updateBlockTime(target, fuzz::fixedNow(), fuzz::fixedNow().addSecs(1800)));
        if (const auto entry = outbox.entry(write.id)) outbox.markSent(*entry);
    }
    const QList<PendingWrite> now = outbox.writes();
    for (const PendingWrite& write : now.first(std::min<qsizetype>(now.size(), 4))) outbox.noteRefusal(write.id);
    Outbox reopened(root);
    reopened.setScope(user());
    fuzz::check(reopened.writes() == outbox.writes(), "every change is on disk",
                QString::fromUtf8(encodeJsonBytes(reopened.writes())));
}
