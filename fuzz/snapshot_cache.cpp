// A screen's snapshot file as the app finds it in its caches folder. The first byte (a digit) picks the
// kind of list kept (workspaces, projects, tasks, events, invitations, bookings, automations,
// availability), the rest is the file. Reading it through the cache gives what the decoder
// gives, and a file that does not read is gone afterwards. What reads is kept again in the
// snapshot form (whole seconds, no secrets), and that form is stable: read back and written
// again, it is the same bytes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fuzz_support.h"
#include "models/automation.h"
#include "models/availability.h"
#include "models/booking.h"
#include "models/calendar_event.h"
#include "models/invitation.h"
#include "models/project.h"
#include "models/task_item.h"
#include "models/workspace.h"
#include "stores/snapshot_cache.h"
#include "support/async_runner.h"

using namespace velmora;

namespace {

const QUuid& scope() {
    static const QUuid id(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    return id;
}

SnapshotCache& cache() {
    static const QTemporaryDir dir;
    static auto* cache = new SnapshotCache(dir.path());  // its worker thread lives for the whole run
    return *cache;
}

template <class T>
void readAndKeep(const QByteArray& file, SnapshotCache::Kind kind) {
    using List = QList<T>;
    const QString path = QDir(cache().directory()).filePath(SnapshotCache::fileName(kind, scope()));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) fuzz::fail("the snapshot file can be written");
        out.write(file);
    }
    std::optional<List> decoded;
    try {
        decoded = decodeJsonBytes<List>(file);
    } catch (const JsonDecodeError&) {
    }
    const std::optional<List> loaded = test::finish(cache().load<List>(kind, scope()));
    fuzz::check(loaded == decoded, "the cache reads what the decoder reads");
    fuzz::check(decoded.has_value() == QFile::exists(path), "a file that does not read is removed");
    if (!decoded) return;

    const JsonEncodeOptions snapshot{.dates = JsonDateStyle::WholeSeconds, .snapshot = true};
    const QByteArray kept = encodeJsonBytes(*decoded, snapshot);
    List again;
    try {
        again = decodeJsonBytes<List>(kept);
    } catch (const JsonDecodeError& e) {
        fuzz::fail("a snapshot written reads back", QString::fromUtf8(kept) + u'\n' + QString::fromUtf8(e.what()));
    }
    fuzz::check(encodeJsonBytes(again, snapshot) == kept, "a snapshot read back writes the same snapshot",
                QString::fromUtf8(kept));

    test::finish(cache().save(*decoded, kind, scope()));
    const std::optional<List> reread = test::finish(cache().load<List>(kind, scope()));
    fuzz::check(reread == again, "the cache gives back what it kept", QString::fromUtf8(kept));
}

}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    if (bytes.isEmpty()) return;
    using Kind = SnapshotCache::Kind;
    const QByteArray file = bytes.mid(1);
    switch ((quint8(bytes.at(0)) - quint8('0')) % 9) {  // seeds start with a digit
    case 0: readAndKeep<Workspace>(file, Kind::workspaces); break;
    case 1: readAndKeep<Project>(file, Kind::projects); break;
    case 2: readAndKeep<TaskItem>(file, Kind::tasks); break;
    case 3: readAndKeep<CalendarEvent>(file, Kind::calendar); break;
    case 4: readAndKeep<Invitation>(file, Kind::team); break;
    case 5: readAndKeep<Booking>(file, Kind::scheduling); break;
    case 6: readAndKeep<Automation>(file, Kind::dashboard); break;
    case 7: readAndKeep<AvailabilityRule>(file, Kind::scheduling); break;
    case 8: readAndKeep<AvailabilityOverride>(file, Kind::scheduling); break;
    }
}
