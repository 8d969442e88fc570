// The offline queue: its file format, how new writes fold into queued ones, and what survives a
// damaged file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/json_coding.h"
#include "foundation/uuid_source.h"
#include "stores/mutation.h"
#include "stores/outbox.h"
#include "stores/queued_statuses.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }
QDateTime at(int hour, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(QDate(2025, 1, 31), QTime(hour, minute, second, ms), Qt::UTC);
}

QueuedTask queuedTask(int n) {
    QueuedTask task;
    task.id = id(n);
    task.projectId = id(900);
    task.title = u"Write the report"_s;
    return task;
}

TEST(MutationJson, TheQueueFileFormat) {
    QueuedTask full = queuedTask(1);
    full.status = TaskStatus::inProgress;
    full.priority = TaskPriority::high;
    full.description = u"Notes"_s;
    full.deadline = at(17, 0, 0, 750);
    full.startDate = at(0);
    full.estimatedMinutes = 45;
    full.createdBy = id(7);
    struct Case {
        const char* name;
        Mutation mutation;
        QByteArray json;
    };
    const std::vector<Case> cases{
        {"bare creation", Mutation::createTask(queuedTask(1)),
         R"({"createTask":{"_0":{"id":"00000000-0000-4000-8000-000000000001","projectId":"00000000-0000-4000-8000-000000000900","title":"Write the report","status":"todo","priority":"medium"}}})"},
        {"full creation", Mutation::createTask(full),
         R"({"createTask":{"_0":{"id":"00000000-0000-4000-8000-000000000001","projectId":"00000000-0000-4000-8000-000000000900","title":"Write the report","status":"in_progress","priority":"high","description":"Notes","deadline":"2025-01-31T17:00:00Z","startDate":"2025-01-31T00:00:00Z","estimatedMinutes":45,"createdBy":"00000000-0000-4000-8000-000000000007"}}})"},
        {"status", Mutation::setTaskStatus(id(2), TaskStatus::done),
         R"({"setTaskStatus":{"taskId":"00000000-0000-4000-8000-000000000002","status":"done"}})"},
        {"start day", Mutation::setTaskStartDate(id(2), at(0)),
         R"({"setTaskStartDate":{"taskId":"00000000-0000-4000-8000-000000000002","day":"2025-01-31T00:00:00Z"}})"},
        {"start day cleared", Mutation::setTaskStartDate(id(2), std::nullopt),
         R"({"setTaskStartDate":{"taskId":"00000000-0000-4000-8000-000000000002"}})"},
        {"task delete", Mutation::deleteTask(id(2)), R"({"deleteTask":{"taskId":"00000000-0000-4000-8000-000000000002"}})"},
        {"block", Mutation::createBlock(id(3), id(2), id(7), at(9), at(10)),
         R"({"createBlock":{"id":"00000000-0000-4000-8000-000000000003","taskId":"00000000-0000-4000-8000-000000000002","userId":"00000000-0000-4000-8000-000000000007","start":"2025-01-31T09:00:00Z","end":"2025-01-31T10:00:00Z"}})"},
        {"block move", Mutation::updateBlockTime(id(3), at(11), at(12)),
         R"({"updateBlockTime":{"blockId":"00000000-0000-4000-8000-000000000003","start":"2025-01-31T11:00:00Z","end":"2025-01-31T12:00:00Z"}})"},
        {"block delete", Mutation::deleteBlock(id(3)), R"({"deleteBlock":{"blockId":"00000000-0000-4000-8000-000000000003"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeJsonBytes(c.mutation), c.json);
        Mutation expected = c.mutation;
        if (auto* create = expected.as<Mutation::CreateTask>(); create && create->task.deadline)
            create->task.deadline = at(17);  // the fraction of a second is not kept
        EXPECT_EQ(decodeJsonBytes<Mutation>(c.json), expected);
    }

    const PendingWrite write{id(50), at(9, 0, 0, 750), Mutation::deleteBlock(id(3)), 2};
    EXPECT_EQ(encodeJsonBytes(write),
              R"({"id":"00000000-0000-4000-8000-000000000050","createdAt":"2025-01-31T09:00:00Z","mutation":{"deleteBlock":{"blockId":"00000000-0000-4000-8000-000000000003"}},"attempts":2})");
    EXPECT_EQ(decodeJsonBytes<PendingWrite>(encodeJsonBytes(write)).createdAt, at(9));
}

TEST(MutationJson, DecodingRefusesWhatTheQueueNeverWrites) {
    const QByteArray status = R"("taskId":"00000000-0000-4000-8000-000000000002","status":"done")";
    // Read leniently: lower-case ids, a null day, keys that are no case name.
    EXPECT_EQ(decodeJsonBytes<Mutation>(R"({"setTaskStartDate":{"taskId":"00000000-0000-4000-8000-00000000000a","day":null}})"),
              Mutation::setTaskStartDate(id(0).fromString(u"00000000-0000-4000-8000-00000000000A"_s), std::nullopt));
    EXPECT_EQ(decodeJsonBytes<Mutation>("{\"setTaskStatus\":{" + status + "},\"note\":1}"),
              Mutation::setTaskStatus(id(2), TaskStatus::done));

    const std::vector<std::pair<const char*, QByteArray>> refused{
        {"no case", R"({})"},
        {"two cases", R"({"deleteTask":{"taskId":"00000000-0000-4000-8000-000000000002"},"deleteBlock":{"blockId":"00000000-0000-4000-8000-000000000003"}})"},
        {"missing key", R"({"createBlock":{"id":"00000000-0000-4000-8000-000000000003"}})"},
        {"fraction of a second", R"({"updateBlockTime":{"blockId":"00000000-0000-4000-8000-000000000003","start":"2025-01-31T11:00:00.500Z","end":"2025-01-31T12:00:00Z"}})"},
        {"offset", R"({"updateBlockTime":{"blockId":"00000000-0000-4000-8000-000000000003","start":"2025-01-31T11:00:00+01:00","end":"2025-01-31T12:00:00Z"}})"},
        {"not a uuid", R"({"deleteTask":{"taskId":"task-2"}})"},
    };
    for (const auto& [name, json] : refused) {
        SCOPED_TRACE(name);
        EXPECT_THROW(decodeJsonBytes<Mutation>(json), JsonDecodeError);
    }
    try {
        decodeJsonBytes<Mutation>("{}");
    } catch (const JsonDecodeError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(u"Invalid number of keys found, expected one."_s)) << error.what();
    }
    EXPECT_THROW(decodeJsonBytes<PendingWrite>(R"({"id":"00000000-0000-4000-8000-000000000050","createdAt":"2025-01-31T09:00:00Z","mutation":{"deleteBlock":{"blockId":"00000000-0000-4000-8000-000000000003"}},"attempts":1.5})"),
                 JsonDecodeError);
}

TEST(MutationRules, TargetsAndSupersedes) {
    const Mutation create = Mutation::createTask(queuedTask(1));
    const Mutation status1 = Mutation::setTaskStatus(id(1), TaskStatus::done);
    const Mutation status2 = Mutation::setTaskStatus(id(2), TaskStatus::done);
    const Mutation day1 = Mutation::setTaskStartDate(id(1), at(0));
    const Mutation delete1 = Mutation::deleteTask(id(1));
    const Mutation block = Mutation::createBlock(id(3), id(1), id(7), at(9), at(10));
    const Mutation move = Mutation::updateBlockTime(id(3), at(11), at(12));
    const Mutation deleteBlock = Mutation::deleteBlock(id(3));
    EXPECT_EQ(create.targetId(), id(1));
    EXPECT_EQ(block.targetId(), id(3));
    struct Case {
        const char* name;
        const Mutation& newer;
        const Mutation& earlier;
        bool supersedes;
    };
    const std::vector<Case> cases{
        {"status over status", status1, status1, true},
        {"status over another task's status", status1, status2, false},
        {"status over a start day", status1, day1, false},
        {"start day over start day", day1, day1, true},
        {"delete over status", delete1, status1, true},
        {"delete over start day", delete1, day1, true},
        {"delete over creation", delete1, create, true},
        {"delete over the task's block", delete1, block, false},
        {"move over move", move, move, true},
        {"move over creation", move, block, false},
        {"block delete over block", deleteBlock, block, true},
        {"creation over anything", create, status1, false},
        {"block over block", block, block, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.newer.supersedes(c.earlier), c.supersedes);
    }
}

struct OutboxTest : ::testing::Test {
    QTemporaryDir dir;
    TestClock clock{at(9)};
    ScopedClock scopedClock{clock};
    SequenceUuidSource ids{{id(101), id(102), id(103), id(104), id(105), id(106), id(107), id(108), id(109)}};
    ScopedUuidSource scopedIds{ids};
    QueuedStatuses mirror;
    std::unique_ptr<Outbox> outbox = std::make_unique<Outbox>(dir.filePath(u"Outbox"_s), &mirror);
    const QUuid user = id(77);

    // The file once everything handed to the writer is on disk.
    QByteArray file() const {
        outbox->flush();
        QFile f(outbox->fileUrl());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    QList<Mutation> mutations() const {
        QList<Mutation> out;
        for (const PendingWrite& write : outbox->writes()) out << write.mutation;
        return out;
    }
};

TEST_F(OutboxTest, TheFileIsTheUsersAndOwnerOnly) {
    EXPECT_TRUE(outbox->fileUrl().isEmpty());
    outbox->enqueue(Mutation::deleteTask(id(1)));  // no user yet: memory only
    EXPECT_FALSE(QDir(outbox->directory()).exists(u"00000000-0000-4000-8000-000000000077.json"_s));
    EXPECT_EQ(outbox->setScope(user), 0);  // the user's (missing) file replaces it
    EXPECT_EQ(QFileInfo(outbox->fileUrl()).fileName(), u"00000000-0000-4000-8000-000000000077.json"_s);
    EXPECT_EQ(QFileInfo(outbox->directory()).permissions() & 0x0077, 0) << "group and others have no access";

    clock.set(at(9, 0, 0, 750));
    outbox->enqueue(Mutation::setTaskStatus(id(1), TaskStatus::done));
    EXPECT_EQ(file(),
              QByteArray(R"([{"id":"00000000-0000-4000-8000-000000000102","createdAt":"2025-01-31T09:00:00Z","mutation":{"setTaskStatus":{"taskId":"00000000-0000-4000-8000-000000000001","status":"done"}},"attempts":0}])"));
    outbox->remove(id(102));
    EXPECT_EQ(file(), QByteArray("[]"));

    // Another process (the next launch) reads what this one left.
    outbox->enqueue(Mutation::deleteBlock(id(3)));
    outbox->flush();
    Outbox next(outbox->directory(), nullptr);
    EXPECT_EQ(next.setScope(user), 1);
    EXPECT_EQ(next.writes().first().mutation, Mutation::deleteBlock(id(3)));
    EXPECT_EQ(next.writes().first().createdAt, at(9)) << "read back in whole seconds";
    EXPECT_EQ(next.setScope(id(78)), 0);
    EXPECT_TRUE(QFile::exists(outbox->fileUrl())) << "the previous user's file stays";
}

TEST_F(OutboxTest, EnqueueFoldsAndCoalesces) {
    outbox->setScope(user);
    const Mutation block = Mutation::createBlock(id(3), id(1), user, at(9), at(10));
    struct Case {
        const char* name;
        QList<Mutation> queued;
        Mutation added;
        QList<Mutation> after;
    };
    QueuedTask done = queuedTask(1);
    done.status = TaskStatus::done;
    QueuedTask started = queuedTask(1);
    started.startDate = at(0);
    const std::vector<Case> cases{
        {"a plain write is appended", {Mutation::deleteTask(id(5))}, Mutation::setTaskStatus(id(1), TaskStatus::done),
         {Mutation::deleteTask(id(5)), Mutation::setTaskStatus(id(1), TaskStatus::done)}},
        {"a status goes into the queued creation", {Mutation::createTask(queuedTask(1)), block},
         Mutation::setTaskStatus(id(1), TaskStatus::done), {Mutation::createTask(done), block}},
        {"so does a start day", {Mutation::createTask(queuedTask(1))}, Mutation::setTaskStartDate(id(1), at(0)),
         {Mutation::createTask(started)}},
        {"a move goes into the queued block", {block, Mutation::deleteTask(id(5))}, Mutation::updateBlockTime(id(3), at(11), at(12)),
         {Mutation::createBlock(id(3), id(1), user, at(11), at(12)), Mutation::deleteTask(id(5))}},
        {"a block made and deleted offline leaves nothing", {block, Mutation::updateBlockTime(id(9), at(1), at(2))},
         Mutation::deleteBlock(id(3)), {Mutation::updateBlockTime(id(9), at(1), at(2))}},
        {"a task made and deleted offline leaves its blocks", {Mutation::createTask(queuedTask(1)), block},
         Mutation::deleteTask(id(1)), {block}},
        {"a newer status replaces the older, at the end",
         {Mutation::setTaskStatus(id(1), TaskStatus::inProgress), Mutation::deleteTask(id(5))},
         Mutation::setTaskStatus(id(1), TaskStatus::done),
         {Mutation::deleteTask(id(5)), Mutation::setTaskStatus(id(1), TaskStatus::done)}},
        {"a delete of a row the backend has removes its queued changes",
         {Mutation::setTaskStartDate(id(1), at(0)), Mutation::setTaskStatus(id(1), TaskStatus::done)}, Mutation::deleteTask(id(1)),
         {Mutation::deleteTask(id(1))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const PendingWrite& write : QList<PendingWrite>(outbox->writes())) outbox->remove(write.id);
        for (const Mutation& m : c.queued) outbox->enqueue(m);
        EXPECT_EQ(outbox->enqueue(c.added), c.after.size());
        EXPECT_EQ(mutations(), c.after);
        EXPECT_EQ(decodeJsonBytes<QList<PendingWrite>>(file()), outbox->writes());
    }
}

TEST_F(OutboxTest, TheMirrorListsQueuedStatusesOnly) {
    outbox->setScope(user);
    outbox->enqueue(Mutation::createTask(queuedTask(1)));
    outbox->enqueue(Mutation::setTaskStatus(id(1), TaskStatus::done));  // folded: not listed
    outbox->enqueue(Mutation::setTaskStatus(id(2), TaskStatus::review));
    EXPECT_EQ(mirror.statuses(), (QHash<QUuid, TaskStatus>{{id(2), TaskStatus::review}}));
    outbox->setScope(id(78));
    EXPECT_TRUE(mirror.statuses().isEmpty());
    outbox->setScope(user);
    EXPECT_EQ(mirror.statuses().size(), 1);
}

TEST_F(OutboxTest, SettlingDropsStatusesUpToTheMomentAndRewritesOnlyOnAChange) {
    outbox->setScope(user);
    outbox->enqueue(Mutation::setTaskStatus(id(1), TaskStatus::done));
    clock.set(at(10));
    outbox->enqueue(Mutation::setTaskStartDate(id(1), at(0)));
    outbox->enqueue(Mutation::setTaskStatus(id(2), TaskStatus::done));
    outbox->flush();
    QFile::remove(outbox->fileUrl());
    EXPECT_TRUE(outbox->dropStatusWrites(id(1), at(8)).isEmpty());
    outbox->noteRefusal(id(999));
    outbox->flush();
    EXPECT_FALSE(QFile::exists(outbox->fileUrl())) << "nothing matched: nothing written";
    EXPECT_EQ(outbox->dropStatusWrites(id(1), at(9)), QList<QUuid>{id(101)});  // at, not only before
    EXPECT_EQ(mutations(), (QList<Mutation>{Mutation::setTaskStartDate(id(1), at(0)), Mutation::setTaskStatus(id(2), TaskStatus::done)}));
    outbox->flush();
    EXPECT_TRUE(QFile::exists(outbox->fileUrl()));

    // Statuses that left and came back by other ways are found again.
    outbox->markSent(outbox->writes()[1]);
    outbox->enqueue(Mutation::setTaskStatus(id(2), TaskStatus::review));
    outbox->enqueue(Mutation::setTaskStatus(id(2), TaskStatus::inProgress));
    outbox->enqueue(Mutation::deleteTask(id(1)));
    EXPECT_EQ(outbox->dropStatusWrites(id(2), at(10)).size(), 1);
    EXPECT_EQ(mutations(), QList<Mutation>{Mutation::deleteTask(id(1))});
}

TEST_F(OutboxTest, AWriteSentWhileSomethingFoldedIntoItLeavesThatChange) {
    outbox->setScope(user);
    outbox->enqueue(Mutation::createTask(queuedTask(1)));
    outbox->enqueue(Mutation::createBlock(id(3), id(1), user, at(9), at(10)));
    const PendingWrite sentTask = outbox->writes()[0];
    const PendingWrite sentBlock = outbox->writes()[1];
    outbox->enqueue(Mutation::setTaskStatus(id(1), TaskStatus::done));
    outbox->enqueue(Mutation::updateBlockTime(id(3), at(11), at(12)));
    outbox->markSent(sentTask);
    outbox->markSent(sentBlock);
    EXPECT_EQ(mutations(), (QList<Mutation>{Mutation::setTaskStatus(id(1), TaskStatus::done),
                                            Mutation::updateBlockTime(id(3), at(11), at(12))}));
    outbox->markSent(outbox->writes()[0]);
    outbox->markSent(sentTask);  // gone already: nothing happens
    EXPECT_EQ(mutations(), (QList<Mutation>{Mutation::updateBlockTime(id(3), at(11), at(12))}));
}

TEST_F(OutboxTest, ADamagedEntryCostsOnlyItselfAndTheFileIsSetAside) {
    test::LogCapture log(u"com.velmora.mac.outbox"_s);
    outbox->setScope(user);
    const QString path = QDir(outbox->directory()).filePath(u"00000000-0000-4000-8000-000000000077.json"_s);
    const QByteArray good =
        R"({"id":"00000000-0000-4000-8000-000000000050","createdAt":"2025-01-31T09:00:00Z","mutation":{"deleteBlock":{"blockId":"00000000-0000-4000-8000-000000000003"}},"attempts":0})";
    struct Case {
        const char* name;
        QByteArray text;
        qsizetype kept;
        QStringList logged;
    };
    const std::vector<Case> cases{
        {"one bad entry", "[" + good + R"(,{"id":"x"}])", 1, {u"a queued change was discarded: it no longer decodes"_s}},
        {"not a list", good, 0, {u"queue discarded: it no longer decodes"_s}},
        {"cut off", "[" + good.left(40), 0, {u"queue discarded: it no longer decodes"_s}},
        {"empty file", "", 0, {u"queue discarded: it no longer decodes"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& aside : QDir(outbox->directory()).entryList(QDir::Files)) QFile::remove(outbox->directory() + u'/' + aside);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        log.clear();
        Outbox fresh(outbox->directory(), nullptr);
        EXPECT_EQ(fresh.setScope(user), c.kept);
        fresh.flush();
        EXPECT_EQ(log.lines(), c.logged);
        EXPECT_EQ(decodeJsonBytes<QList<PendingWrite>>(file()).size(), c.kept) << "a fresh file with what read";
        const QStringList aside = QDir(outbox->directory()).entryList({u"*.unreadable-*"_s}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QDir(outbox->directory()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.text);
    }
}

// The disk under an outbox: real files, a count of the writes, the first one held open until
// the test lets it finish, and failures on demand.
struct HeldDisk {
    QSemaphore started;
    QSemaphore gate;
    std::atomic<int> writes = 0;
    std::atomic<bool> holdFirst = true;
    std::atomic<bool> failing = false;

    std::function<void(const QString&, const QByteArray&)> function() {
        return [this](const QString& path, const QByteArray& data) {
            if (holdFirst.exchange(false)) {
                started.release();
                gate.acquire();
            }
            if (failing) throw FileError(path, u"disk full"_s);
            ++writes;
            writeFileAtomically(path, data);
        };
    }
};

TEST_F(OutboxTest, ChangesMadeDuringAWriteGoOutTogetherAndAReloadEqualsTheQueue) {
    HeldDisk disk;
    outbox = std::make_unique<Outbox>(dir.filePath(u"Outbox"_s), &mirror, disk.function());
    outbox->setScope(user);
    outbox->enqueue(Mutation::createTask(queuedTask(1)));
    clock.advance(Outbox::writeDelay - 1ms);
    EXPECT_FALSE(disk.started.tryAcquire()) << "still in its delay";
    clock.advance(1ms);
    disk.started.acquire();  // that queue is being written
    clock.set(at(9, 0, 1));      // whole seconds, as the file keeps them

    outbox->enqueue(Mutation::setTaskStatus(id(2), TaskStatus::review));
    outbox->enqueue(Mutation::createBlock(id(3), id(1), user, at(9), at(10)));
    const PendingWrite block = outbox->writes().last();
    outbox->enqueue(Mutation::setTaskStatus(id(1), TaskStatus::done));  // changes the creation in place
    outbox->noteRefusal(outbox->writes()[1].id);
    outbox->markSent(block);
    clock.advance(Outbox::writeDelay);  // the delay is over, the writer still busy: they wait on
    EXPECT_EQ(mirror.statuses(), (QHash<QUuid, TaskStatus>{{id(2), TaskStatus::review}})) << "the mirror does not wait for the disk";
    disk.gate.release();
    outbox->flush();
    EXPECT_EQ(disk.writes, 2) << "the first queue, then the newest one for all that came meanwhile";
    EXPECT_EQ(file(), encodeJsonBytes(outbox->writes())) << "the same text as the whole queue encoded at once";

    // Entries whose kept text is out of date are written as they are now.
    outbox->enqueue(Mutation::setTaskStartDate(id(1), at(0)));
    outbox->noteRefusal(outbox->writes()[1].id);
    EXPECT_EQ(file(), encodeJsonBytes(outbox->writes()));

    // Shutting down writes what is still waiting.
    outbox->remove(outbox->writes()[0].id);
    const QList<PendingWrite> queued = outbox->writes();
    outbox.reset();
    Outbox next(dir.filePath(u"Outbox"_s), nullptr);
    EXPECT_EQ(next.setScope(user), 1);
    EXPECT_EQ(next.writes(), queued);
    EXPECT_EQ(next.writes().first().attempts, 2);
}

TEST_F(OutboxTest, AFailedWriteIsLoggedAndTheQueueLivesOnInMemory) {
    test::LogCapture log(u"com.velmora.mac.outbox"_s);
    HeldDisk disk;
    disk.holdFirst = false;
    disk.failing = true;
    outbox = std::make_unique<Outbox>(dir.filePath(u"Outbox"_s), &mirror, disk.function());
    outbox->setScope(user);
    EXPECT_EQ(outbox->enqueue(Mutation::setTaskStatus(id(1), TaskStatus::done)), 1);
    outbox->flush();
    EXPECT_EQ(log.lines(), QStringList{u"could not write the queue"_s});
    EXPECT_EQ(mirror.statuses().value(id(1)), TaskStatus::done);
    EXPECT_FALSE(QFile::exists(outbox->fileUrl()));

    disk.failing = false;
    outbox->enqueue(Mutation::deleteTask(id(2)));
    EXPECT_EQ(decodeJsonBytes<QList<PendingWrite>>(file()), outbox->writes()) << "the next write carries the whole queue";
    EXPECT_EQ(outbox->count(), 2);
    EXPECT_EQ(log.lines().size(), 1);
}

}  // namespace
}  // namespace velmora
