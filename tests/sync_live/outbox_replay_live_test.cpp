// Writes queued offline survive the process being killed and reach the backend once, in order,
// when a fresh process replays them. The killed process is this test binary run again as a child
// (OutboxChild.Run): it queues through the real failure path against an address nobody serves,
// then kills itself with SIGKILL, leaving nothing but its queue file.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "backend/app_error.h"
#include "foundation/backend_date.h"
#include "foundation/json_coding.h"
#include "foundation/uuid_text.h"
#include "repositories/repositories.h"
#include "repositories_live/live_test_support.h"
#include "sync/pending_writes_rig.h"
#include "sync_live/sync_live_support.h"
#include "support/async_runner.h"
#include "support/local_backend.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

// The child's orders, through its environment.
const char* const kMode = "VELMORA_OUTBOX_CHILD";  // "queue" or "churn"
const char* const kDir = "VELMORA_OUTBOX_DIR";
const char* const kUser = "VELMORA_OUTBOX_USER";
const char* const kWrites = "VELMORA_OUTBOX_WRITES";  // a JSON list of Mutation

QDateTime at(int hour, int minute = 0) { return QDateTime(QDate(2030, 5, 6), QTime(hour, minute), Qt::UTC); }

// The child: queues its writes the way a screen does, then dies without any clean-up.
TEST(OutboxChild, Run) {
    const QByteArray mode = qgetenv(kMode);
    if (mode.isEmpty()) GTEST_SKIP() << "runs only as the child of a replay test";
    const QUuid user = QUuid::fromString(QString::fromUtf8(qgetenv(kUser)));
    // Nobody listens on port 1: every write fails as a refused connection.
    auto client = test::clientAs(u"http://127.0.0.1:1"_s, u"anon"_s, QString(), std::make_shared<NetworkTransport>());
    test::PendingWritesRig app(*client, QString::fromUtf8(qgetenv(kDir)));
    Outbox& outbox = app.outbox;
    PendingWritesService& service = app.service;
    const Repositories repos = Repositories::on(*client);
    Repositories::setCurrent(repos);
    test::finish(service.bind(user));
    if (mode == "queue") {
        for (const Mutation& mutation : decodeJsonBytes<QList<Mutation>>(qgetenv(kWrites))) {
            std::exception_ptr failure;
            try {
                test::finish(PendingWritesService::apply(mutation, repos.task, repos.calendar));
            } catch (...) {
                failure = std::current_exception();
            }
            ASSERT_TRUE(failure);
            ASSERT_TRUE(test::finish(service.holdIfOffline(mutation, failure)));
        }
        std::fputs("queued\n", stderr);
    } else {
        // Saves as fast as it can, saying how many, until it is killed.
        for (qint64 n = 0;; ++n) {
            const QUuid task = QUuid::createUuid();
            if (n % 3 == 0) outbox.enqueue(Mutation::setTaskStatus(task, TaskStatus::done));
            else outbox.enqueue(Mutation::createBlock(QUuid::createUuid(), task, user, at(9), at(10)));
            outbox.flush();  // saved: on disk
            std::fprintf(stderr, "%lld\n", static_cast<long long>(n));
        }
    }
    std::fflush(stderr);
    ::kill(::getpid(), SIGKILL);
}

struct ReplayLive : test::OwnerFixture {
    QTemporaryDir dir;

    QString folder() const { return dir.filePath(u"Outbox"_s); }
    QString queueFile() const { return QDir(folder()).filePath(uuidUpper(owner.id()) + u".json"_s); }

    // Runs the child until it is dead; answers what it printed.
    QByteArray runChild(const QByteArray& mode, const QList<Mutation>& writes = {}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kMode), QString::fromLatin1(mode));
        env.insert(QString::fromLatin1(kDir), folder());
        env.insert(QString::fromLatin1(kUser), owner.user.id);
        env.insert(QString::fromLatin1(kWrites), QString::fromUtf8(encodeJsonBytes(writes)));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=OutboxChild.Run"_s});
        EXPECT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed, not ended";
        return child.readAllStandardError();
    }

    QJsonArray rows(const QString& table, const QUuid& id) {
        return test::rest(owner.user.accessToken, "GET", u"/rest/v1/"_s + table + u"?id=eq."_s + uuidLower(id)).toArray();
    }
    QJsonObject task(const QString& title) {
        return test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s,
                          QJsonObject{{u"project_id"_s, uuidLower(project)}, {u"title"_s, title}})
            .toArray()
            .first()
            .toObject();
    }
    QueuedTask queued(const QString& title) {
        QueuedTask t;
        t.id = QUuid::createUuid();
        t.projectId = project;
        t.title = title;
        t.createdBy = owner.id();
        return t;
    }
};

TEST_F(ReplayLive, AKilledProcesssQueueLandsOnceInOrder) {
    const QUuid existing = QUuid(task(u"Existing"_s).value(u"id"_s).toString());
    const QJsonObject block =
        test::rest(owner.user.accessToken, "POST", u"/rest/v1/calendar_blocks"_s,
                   QJsonObject{{u"task_id"_s, uuidLower(existing)}, {u"user_id"_s, owner.user.id},
                               {u"start_time"_s, u"2030-05-06T08:00:00Z"_s}, {u"end_time"_s, u"2030-05-06T09:00:00Z"_s}})
            .toArray()
            .first()
            .toObject();
    const QUuid existingBlock(block.value(u"id"_s).toString());
    const QueuedTask made = queued(u"Made offline"_s);
    const QUuid madeBlock = QUuid::createUuid();
    const QList<Mutation> writes{Mutation::createTask(made), Mutation::createBlock(madeBlock, made.id, owner.id(), at(9), at(10)),
                                 Mutation::setTaskStatus(existing, TaskStatus::done),
                                 Mutation::updateBlockTime(existingBlock, at(11), at(12))};
    EXPECT_TRUE(runChild("queue", writes).endsWith("queued\n"));
    QFile file(queueFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(decodeJsonBytes<QList<PendingWrite>>(file.readAll()).size(), 4);
    file.close();

    // A fresh process: binding the user replays the queue.
    test::PendingWritesRig app(*client, folder(), u"127.0.0.1"_s);
    Outbox& outbox = app.outbox;
    PendingWritesService& service = app.service;
    test::finish(service.bind(owner.id()));
    EXPECT_EQ(transport->writes,
              (QStringList{u"POST tasks"_s, u"POST calendar_blocks"_s, u"PATCH tasks"_s, u"PATCH calendar_blocks"_s}));
    EXPECT_EQ(service.count(), 0);
    EXPECT_FALSE(service.hasRetry());
    outbox.flush();  // the pass's removals are written behind it
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[]"));
    file.close();

    EXPECT_EQ(rows(u"tasks"_s, made.id).size(), 1);
    const QJsonArray made_block = rows(u"calendar_blocks"_s, madeBlock);
    ASSERT_EQ(made_block.size(), 1);
    EXPECT_EQ(made_block.first()[u"source"_s].toString(), u"planned"_s);
    EXPECT_EQ(rows(u"tasks"_s, existing).first()[u"status"_s].toString(), u"done"_s);
    EXPECT_EQ(tryParseBackendDate(rows(u"calendar_blocks"_s, existingBlock).first()[u"start_time"_s].toString()), at(11));

    transport->writes.clear();
    test::finish(service.replay(repos.task, repos.calendar));
    EXPECT_TRUE(transport->writes.isEmpty()) << "a second pass has nothing to send";
}

TEST_F(ReplayLive, ACreationTheBackendTookBeforeTheKillIsNotSentTwiceNorRefused) {
    const QueuedTask made = queued(u"Taken before the kill"_s);
    const QUuid madeBlock = QUuid::createUuid();
    runChild("queue", {Mutation::createTask(made), Mutation::createBlock(madeBlock, made.id, owner.id(), at(9), at(10))});
    // The backend took the task; the process died before it could note so.
    test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s,
               QJsonObject{{u"id"_s, uuidLower(made.id)}, {u"project_id"_s, uuidLower(project)}, {u"title"_s, made.title}});

    test::PendingWritesRig app(*client, folder(), u"127.0.0.1"_s);
    Outbox& outbox = app.outbox;
    PendingWritesService& service = app.service;
    test::finish(service.bind(owner.id()));
    EXPECT_EQ(outbox.count(), 0) << "the duplicate counts as sent: nothing left, nothing refused";
    EXPECT_EQ(rows(u"tasks"_s, made.id).size(), 1);
    EXPECT_EQ(rows(u"calendar_blocks"_s, madeBlock).size(), 1);
}

TEST_F(ReplayLive, AKillDuringSavesAlwaysLeavesADecodableQueue) {
    for (const int saves : {1, 9, 60, 250}) {
        SCOPED_TRACE(saves);
        QDir(folder()).removeRecursively();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kMode), u"churn"_s);
        env.insert(QString::fromLatin1(kDir), folder());
        env.insert(QString::fromLatin1(kUser), owner.user.id);
        child.setProcessEnvironment(env);
        child.setReadChannel(QProcess::StandardError);
        child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=OutboxChild.Run"_s});
        ASSERT_TRUE(child.waitForStarted());
        qint64 seen = 0;
        QByteArray pending;
        while (seen < saves && child.state() == QProcess::Running) {
            if (!child.waitForReadyRead(30000)) break;
            pending += child.readAllStandardError();
            seen = pending.count('\n');
        }
        ::kill(pid_t(child.processId()), SIGKILL);  // somewhere in the middle of a save
        ASSERT_TRUE(child.waitForFinished(30000));
        QFile file(queueFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<PendingWrite> left = decodeJsonBytes<QList<PendingWrite>>(file.readAll());
        EXPECT_GE(left.size(), saves);
        EXPECT_TRUE(QDir(folder()).entryList({u"*.unreadable-*"_s}, QDir::Files).isEmpty());
    }
}

}  // namespace
}  // namespace velmora
