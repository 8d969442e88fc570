#pragma once
// Writes files on a thread of its own, always the newest content handed over for each file: a
// content that has not started to be written when a newer one for the same file comes is
// dropped, so a file never goes back to an older state and a burst of changes costs one or two
// writes instead of one each. Each write replaces the file atomically (writeFileAtomically).
//
// The owner hands over from one thread (the one that made the writer); flush() and written()
// say when what was handed over is on disk. The destructor writes whatever still waits.
#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class QObject;
template <typename T>
class QPromise;

namespace velmora {

class CoalescingFileWriter {
public:
    // Writes one file whole; throws on failure.
    using WriteFile = std::function<void(const QString& path, const QByteArray& data)>;
    // Told, on the writer's thread, of a file that could not be written; the next hand-over
    // tries again.
    using Failed = std::function<void(const QString& path)>;

    explicit CoalescingFileWriter(Failed failed, WriteFile write = {});
    ~CoalescingFileWriter();
    CoalescingFileWriter(const CoalescingFileWriter&) = delete;
    CoalescingFileWriter& operator=(const CoalescingFileWriter&) = delete;

    void write(const QString& path, QByteArray data);
    // From a hand-over until the writer has written everything and nothing waits.
    bool isBusy() const;
    // Blocks until everything handed over so far is written (or has failed).
    void flush();
    // Finishes once everything handed over so far is written (or has failed).
    QFuture<void> written();
    // Called from the owner thread's event loop whenever the writer runs out of work, so an owner
    // that held changes back while it was busy can hand over the newest one. Set before the
    // first hand-over.
    void setOnIdle(std::function<void()> onIdle);

private:
    struct Job {
        QString path;
        QByteArray data;
    };
    void run();

    Failed failed_;
    WriteFile write_;
    std::function<void()> onIdle_;
    std::unique_ptr<QObject> owner_;  // lives on the owner's thread; carries the idle calls

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the writer waits for work
    std::condition_variable done_;  // flush() waits for the writer
    QList<Job> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    qint64 handedOver_ = 0;  // number of hand-overs so far
    qint64 finished_ = 0;    // hand-overs up to this one are on disk, failed, or outdated by a newer one
    std::vector<std::pair<qint64, std::shared_ptr<QPromise<void>>>> promises_;
    std::thread thread_;
};

}  // namespace velmora
