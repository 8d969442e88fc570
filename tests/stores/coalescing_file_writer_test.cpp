// The background file writer: which contents reach the disk, in which order, and when the owner
// learns that they did. The disk is a recording stand-in whose first write can be held open.
#include <QCoreApplication>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

#include "stores/coalescing_file_writer.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

// Records every write; the first one waits for release() once it has started.
struct GatedDisk {
    QSemaphore started;
    QSemaphore gate;
    std::mutex mutex;
    QList<std::pair<QString, QByteArray>> writes;
    QStringList refused;  // paths whose writes fail
    bool holdFirst = true;

    CoalescingFileWriter::WriteFile function() {
        return [this](const QString& path, const QByteArray& data) {
            bool hold = false;
            {
                std::lock_guard lock(mutex);
                hold = std::exchange(holdFirst, false);
            }
            if (hold) {
                started.release();
                gate.acquire();
            }
            std::lock_guard lock(mutex);
            if (refused.contains(path)) throw std::runtime_error("disk full");
            writes.append({path, data});
        };
    }
    QList<std::pair<QString, QByteArray>> recorded() {
        std::lock_guard lock(mutex);
        return writes;
    }
};

TEST(CoalescingFileWriter, OnlyTheNewestWaitingContentOfAFileIsWrittenAndNeverBeforeAnOlderOne) {
    GatedDisk disk;
    QStringList failed;
    CoalescingFileWriter writer([&failed](const QString& path) { failed << path; }, disk.function());
    EXPECT_FALSE(writer.isBusy());
    EXPECT_TRUE(writer.written().isFinished()) << "nothing handed over: nothing to wait for";

    writer.write(u"a"_s, "1");
    disk.started.acquire();  // "1" is being written
    EXPECT_TRUE(writer.isBusy());
    writer.write(u"a"_s, "2");
    writer.write(u"b"_s, "x");
    writer.write(u"a"_s, "3");
    QFuture<void> allWritten = writer.written();
    EXPECT_FALSE(allWritten.isFinished());
    disk.gate.release();
    writer.flush();

    EXPECT_TRUE(allWritten.isFinished());
    EXPECT_FALSE(writer.isBusy());
    EXPECT_EQ(disk.recorded(), (QList<std::pair<QString, QByteArray>>{{u"a"_s, "1"}, {u"a"_s, "3"}, {u"b"_s, "x"}}))
        << "\"2\" was outdated before it started; each file in the order it was first handed over";
    EXPECT_TRUE(failed.isEmpty());
}

TEST(CoalescingFileWriter, AFailedWriteIsReportedAndTheNextContentIsStillWritten) {
    GatedDisk disk;
    disk.holdFirst = false;
    disk.refused = {u"a"_s};
    QStringList failed;
    CoalescingFileWriter writer([&failed](const QString& path) { failed << path; }, disk.function());
    writer.write(u"a"_s, "1");
    writer.flush();
    EXPECT_EQ(failed, QStringList{u"a"_s});
    EXPECT_TRUE(writer.written().isFinished()) << "a failed write is not waited for forever";

    disk.refused.clear();
    writer.write(u"a"_s, "2");
    writer.flush();
    EXPECT_EQ(disk.recorded(), (QList<std::pair<QString, QByteArray>>{{u"a"_s, "2"}}));
    EXPECT_EQ(failed.size(), 1);
}

TEST(CoalescingFileWriter, TheOwnerHearsWhenTheWriterRunsOutOfWorkAndTheLastContentOutlivesIt) {
    GatedDisk disk;
    disk.holdFirst = false;
    int idle = 0;
    {
        CoalescingFileWriter writer({}, disk.function());
        writer.setOnIdle([&idle] { ++idle; });
        writer.write(u"a"_s, "1");
        writer.flush();
        EXPECT_EQ(idle, 0) << "told from the owner's event loop, not from the writer's thread";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(idle, 1);

        disk.holdFirst = true;
        writer.write(u"a"_s, "2");
        disk.started.acquire();
        writer.write(u"a"_s, "3");
        disk.gate.release();
    }  // destroyed with "3" waiting
    EXPECT_EQ(disk.recorded().last(), (std::pair<QString, QByteArray>{u"a"_s, "3"}));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(idle, 1) << "no call after the writer is gone";
}

}  // namespace
}  // namespace velmora
