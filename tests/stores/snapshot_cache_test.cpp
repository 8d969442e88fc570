// The disk snapshots of screens: file names, the seven-day age limit, discarding what does not
// decode, pruning and clearing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "models/automation.h"
#include "models/booking.h"
#include "models/invitation.h"
#include "models/workspace.h"
#include "stores/snapshot_cache.h"
#include "support/async_runner.h"
#include "support/log_capture.h"

#include <unistd.h>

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

TEST_F(SnapshotCacheTest, WhatDoesNotReadIsNeverLoadedAndOnlyAnUndecodableFileGoes) {
    test::LogCapture log(u"com.velmora.mac.cache"_s);
    QDir().mkpath(cache.directory());
    enum class Left { deleted, kept };
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        Left left;
        bool logged;
    };
    auto bytes = [](QByteArray content) {
        return [content](const QString& file) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
    };
    std::vector<Case> cases{
        {"cut off", bytes(R"([{"id":"aaaaaaaa-0000-4000-8000-00000000000a","na)"), Left::deleted, true},
        {"binary", bytes(QByteArray("\x00\xff\xfe\x01snapshot", 12)), Left::deleted, true},
        {"empty", bytes({}), Left::deleted, true},
        {"wrong shape", bytes(R"({"workspaces":[]})"), Left::deleted, true},
        {"a folder in its place", [](const QString& file) { QDir().mkpath(file); }, Left::kept, false},
    };
    if (::geteuid() != 0) {  // the superuser reads any file
        cases.push_back({"unreadable", [](const QString& file) {
                             QFile f(file);
                             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                             f.write("[]");
                             f.close();
                             f.setPermissions(QFileDevice::Permissions());
                         },
                         Left::kept, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(Kind::workspaces);
        QDir(file).removeRecursively();
        QFile::remove(file);
        c.make(file);
        log.clear();
        EXPECT_FALSE(test::finish(cache.load<QList<Workspace>>(Kind::workspaces, scope)));
        EXPECT_EQ(QFileInfo::exists(file), c.left == Left::kept);
        EXPECT_EQ(log.lines(), c.logged ? QStringList{u"cache discarded for workspaces"_s} : QStringList{});
        EXPECT_FALSE(test::finish(cache.load<QList<Workspace>>(Kind::workspaces, scope)));
        EXPECT_EQ(log.lines().size(), c.logged ? 1 : 0) << "a second load logs nothing more";
    }
}

TEST_F(SnapshotCacheTest, SecretsNeverReachTheDisk) {
    Invitation invitation{.id = scope, .workspaceId = scope, .email = u"ann@example.com"_s, .token = u"invite-secret-1"_s};
    Booking booking;
    booking.id = scope;
    booking.bookingLinkId = scope;
    booking.guestName = u"Guest"_s;
    booking.guestEmail = u"guest@example.com"_s;
    booking.startTime = clock.now();
    booking.endTime = clock.now().addSecs(1800);
    booking.status = u"confirmed"_s;
    booking.cancelToken = u"cancel-secret-2"_s;
    Automation automation;
    automation.id = scope;
    automation.workspaceId = scope;
    automation.webhookToken = u"webhook-secret-3"_s;
    automation.createdAt = clock.now();
    test::finish(cache.save(QList<Invitation>{invitation}, Kind::team, scope));
    test::finish(cache.save(QList<Booking>{booking}, Kind::scheduling, scope));
    test::finish(cache.save(QList<Automation>{automation}, Kind::dashboard, scope, u"rules"_s));
    for (const QString& name : QDir(cache.directory()).entryList(QDir::Files)) {
        QFile f(QDir(cache.directory()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_FALSE(text.contains("-secret-")) << name.toStdString();
    }
    const auto team = test::finish(cache.load<QList<Invitation>>(Kind::team, scope));
    ASSERT_TRUE(team);
    EXPECT_TRUE(team->first().token.isEmpty());
    EXPECT_EQ(team->first().email, invitation.email);
    const auto bookings = test::finish(cache.load<QList<Booking>>(Kind::scheduling, scope));
    ASSERT_TRUE(bookings);
    EXPECT_FALSE(bookings->first().cancelToken);
    const auto rules = test::finish(cache.load<QList<Automation>>(Kind::dashboard, scope, u"rules"_s));
    ASSERT_TRUE(rules);
    EXPECT_FALSE(rules->first().webhookToken);
    // The backend still gets the whole record.
    EXPECT_TRUE(encodeJsonBytes(invitation).contains("invite-secret-1"));
    EXPECT_EQ(QFileInfo(cache.directory()).permissions() & 0x0077, 0) << "owner-only folder";
}

}  // namespace
}  // namespace velmora
