// The disk snapshots of screens: file names, the seven-day age limit, discarding what does not
// decode, pruning and clearing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "models/workspace.h"
#include "stores/snapshot_cache.h"
#include "support/async_runner.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using Kind = SnapshotCache::Kind;

const QUuid scope = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);

struct SnapshotCacheTest : ::testing::Test {
    QTemporaryDir dir;
    // Real wall time, whole seconds: file dates are compared with the clock.
    TestClock clock{QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC)};
    ScopedClock scoped{clock};
    SnapshotCache cache{dir.filePath(u"Snapshots"_s)};

    QString path(Kind kind, const std::optional<QString>& key = std::nullopt) const {
        return QDir(cache.directory()).filePath(SnapshotCache::fileName(kind, scope, key));
    }
    // Dates the file as written at `when`.
    void writtenAt(const QString& file, const QDateTime& when) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
};

TEST_F(SnapshotCacheTest, FileNamesJoinScopeKindAndASanitisedKey) {
    const QString id = uuidUpper(scope);
    struct Case {
        Kind kind;
        std::optional<QString> key;
        QString name;
    };
    const std::vector<Case> cases{
        {Kind::workspaces, std::nullopt, id + u"-workspaces.json"_s},
        {Kind::inbox, u""_s, id + u"-inbox.json"_s},
        {Kind::dashboard, u"team"_s, id + u"-dashboard-team.json"_s},
        {Kind::calendar, u"a b"_s, id + u"-calendar-a-b.json"_s},
        {Kind::calendar, u"a/b"_s, id + u"-calendar-a-b.json"_s},
        {Kind::calendar, u"a.b"_s, id + u"-calendar-a-b.json"_s},
        {Kind::calendar, u"Cafe\u0301 \u21167"_s, id + u"-calendar-Cafe\u0301--7.json"_s},
        {Kind::knowledge, u"日本-1"_s, id + u"-knowledge-日本-1.json"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(SnapshotCache::fileName(c.kind, scope, c.key), c.name) << c.key.value_or(u"none"_s).toStdString();
}

TEST_F(SnapshotCacheTest, ASnapshotLoadsBackUntilItIsSevenDaysOld) {
    const QList<Workspace> list{Workspace{.id = scope, .name = u"Acme"_s,
                                          .createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 250), Qt::UTC)}};
    test::finish(cache.save(list, Kind::workspaces, scope));
    std::optional<QList<Workspace>> loaded = test::finish(cache.load<QList<Workspace>>(Kind::workspaces, scope));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->first().createdAt, QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0), Qt::UTC)) << "whole seconds on disk";
    EXPECT_FALSE(test::finish(cache.load<QList<Workspace>>(Kind::workspaces, scope, u"other"_s)));

    writtenAt(path(Kind::workspaces), clock.now());
    clock.advance(std::chrono::seconds(SnapshotCache::maxAgeSeconds - 1));
    EXPECT_TRUE(test::finish(cache.load<QList<Workspace>>(Kind::workspaces, scope)));
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(test::finish(cache.load<QList<Workspace>>(Kind::workspaces, scope)));
    EXPECT_TRUE(QFile::exists(path(Kind::workspaces))) << "a stale file stays until the next prune";

    // The next save anywhere prunes it.
    test::finish(cache.save(QList<Workspace>(), Kind::projects, scope));
    EXPECT_FALSE(QFile::exists(path(Kind::workspaces)));
    EXPECT_TRUE(QFile::exists(path(Kind::projects)));
}

TEST_F(SnapshotCacheTest, AFileThatDoesNotDecodeIsDeletedOnItsFirstLoad) {
    QDir().mkpath(cache.directory());
    QFile file(path(Kind::workspaces));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"name":"no id"}])");
    file.close();
    EXPECT_FALSE(test::finish(cache.load<QList<Workspace>>(Kind::workspaces, scope)));
    EXPECT_FALSE(QFile::exists(path(Kind::workspaces)));
    EXPECT_FALSE(test::finish(cache.load<QList<Workspace>>(Kind::workspaces, scope)));
}

TEST_F(SnapshotCacheTest, PruneRemovesOldEntriesOfAnyKindAndClearEmptiesTheFolder) {
    QDir folder(cache.directory());
    QFile stray(folder.filePath(u".stray"_s));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    QFile recent(folder.filePath(u"recent.txt"_s));
    ASSERT_TRUE(recent.open(QIODevice::WriteOnly));
    recent.close();
    writtenAt(folder.filePath(u".stray"_s), clock.now().addDays(-8));
    writtenAt(folder.filePath(u"recent.txt"_s), clock.now().addDays(-6));
    test::finish(cache.prune());
    EXPECT_FALSE(QFile::exists(folder.filePath(u".stray"_s)));
    EXPECT_TRUE(QFile::exists(folder.filePath(u"recent.txt"_s)));

    test::finish(cache.clear());
    EXPECT_TRUE(folder.exists());
    EXPECT_TRUE(folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    test::finish(cache.save(QList<Workspace>{Workspace{.id = scope, .name = u"A"_s}}, Kind::workspaces, scope));
    EXPECT_TRUE(test::finish(cache.load<QList<Workspace>>(Kind::workspaces, scope)));
}

}  // namespace
}  // namespace velmora
