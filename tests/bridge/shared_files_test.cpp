#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "backend/session_storage.h"
#include "bridge/app_group.h"
#include "bridge/widget_bridge.h"
#include "foundation/files.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using Action = WidgetBridge::PendingAction;

QUuid id(int n) { return QUuid(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0'))); }
QDateTime at(int second) { return QDateTime(QDate(2025, 3, 4), QTime(9, 30, second), Qt::UTC); }
Action action(int task, Action::Kind kind = Action::Kind::complete) { return {id(100 + task), kind, id(task), at(task), false}; }

class SharedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        AppPaths::setRoot(root.path());
    }
    void TearDown() override {
        AppGroup::setContainerOverride({});
        AppPaths::setRoot({});
    }
    QString pendingPath() const { return *AppGroup::url(AppGroup::File::pending); }
    QTemporaryDir root;
};

TEST_F(SharedFilesTest, FolderRules) {
    // The group's container is there: "Shared" inside it, the same on every call.
    const QString shared = QDir(AppPaths::appGroupContainer()).filePath(u"Shared"_s);
    EXPECT_TRUE(AppGroup::isShared());
    EXPECT_EQ(AppGroup::containerURL(), shared);
    EXPECT_EQ(AppGroup::containerURL(), shared);
    EXPECT_EQ(AppGroup::url(AppGroup::File::snapshot), shared + u"/widget-snapshot.json"_s);
    EXPECT_FALSE(QFile::exists(shared + u"/widget-snapshot.json"_s));

    // Without it: the program's own folder, which the other program never sees.
    const QString group = AppPaths::appGroupContainer();
    ASSERT_TRUE(QDir(group).removeRecursively());
    ASSERT_TRUE(QFile(group).open(QIODevice::WriteOnly));
    EXPECT_FALSE(AppGroup::isShared());
    EXPECT_EQ(AppGroup::containerURL(), QDir(AppPaths::applicationSupport()).filePath(u"Shared"_s));

    // An override is taken as it is, parents created; below a file it gives nothing.
    const QString own = root.filePath(u"a/b/own"_s);
    AppGroup::setContainerOverride(own);
    EXPECT_EQ(AppGroup::containerURL(), own);
    EXPECT_TRUE(QFileInfo(own).isDir());
    EXPECT_FALSE(AppGroup::isShared());
    AppGroup::setContainerOverride(group + u"/below"_s);
    EXPECT_EQ(AppGroup::containerURL(), std::nullopt);
    EXPECT_EQ(AppGroup::url(AppGroup::File::pending), std::nullopt);
}

TEST_F(SharedFilesTest, FileNamesAreExact) {
    EXPECT_EQ(AppGroup::fileFromName(u"widget-pending.json"_s), AppGroup::File::pending);
    EXPECT_EQ(AppGroup::fileFromName(u"widget-snapshot.json"_s), AppGroup::File::snapshot);
    for (const QString& name : {u"Widget-pending.json"_s, u"widget-pending"_s, u"widget-pending.JSON"_s, QString()})
        EXPECT_EQ(AppGroup::fileFromName(name), std::nullopt) << name.toStdString();
    EXPECT_EQ(AppGroup::identifier(), u"7QDM2WZKPB.com.velmora.mac"_s);
}

TEST_F(SharedFilesTest, EnqueueKeepsOneActionPerTaskInOrder) {
    WidgetBridge::enqueue(action(1));
    WidgetBridge::enqueue(action(2));
    WidgetBridge::enqueue(action(1, Action::Kind::reopen));
    const QList<Action> queue = WidgetBridge::pendingActions();
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue[0].taskId, id(2));
    EXPECT_EQ(queue[1].taskId, id(1));
    EXPECT_EQ(queue[1].kind, Action::Kind::reopen);

    EXPECT_EQ(WidgetBridge::drainPendingActions(), queue);
    EXPECT_FALSE(QFile::exists(pendingPath()));
    EXPECT_TRUE(WidgetBridge::drainPendingActions().isEmpty());
}

TEST_F(SharedFilesTest, UnreadableQueueIsKeptByTheDrainThenReplaced) {
    // Strict reading: a fraction of a second, a bad id, a missing key or a wrong case each
    // make the whole queue unreadable.
    const QList<QByteArray> unreadable{
        R"([{"id":"00000000-0000-0000-0000-000000000101","kind":"complete","taskId":"00000000-0000-0000-0000-000000000001","at":"2025-03-04T09:30:01.500Z","wasWritten":false}])",
        R"([{"id":"nope","kind":"complete","taskId":"00000000-0000-0000-0000-000000000001","at":"2025-03-04T09:30:01Z","wasWritten":false}])",
        R"([{"id":"00000000-0000-0000-0000-000000000101","kind":"complete","taskId":"00000000-0000-0000-0000-000000000001","at":"2025-03-04T09:30:01Z"}])",
        R"([{"id":"00000000-0000-0000-0000-000000000101","kind":"Complete","taskId":"00000000-0000-0000-0000-000000000001","at":"2025-03-04T09:30:01Z","wasWritten":false}])",
        "not json",
    };
    for (const QByteArray& bytes : unreadable) {
        writeFileAtomically(pendingPath(), bytes);
        EXPECT_TRUE(WidgetBridge::pendingActions().isEmpty()) << bytes.constData();
        EXPECT_TRUE(WidgetBridge::drainPendingActions().isEmpty());
        EXPECT_EQ(readFileIfExists(pendingPath()), bytes);
    }
    WidgetBridge::enqueue(action(3));
    EXPECT_EQ(WidgetBridge::pendingActions(), QList<Action>{action(3)});
}

// The other program: given the shared folder and a task through the environment, it says
// whether the queue's lock is held when it arrives, then records a done toggle.
constexpr const char* kChildFolder = "VELMORA_PENDING_CHILD_FOLDER";
constexpr const char* kChildTask = "VELMORA_PENDING_CHILD_TASK";

TEST(PendingQueueChild, Enqueue) {
    const QString folder = QString::fromUtf8(qgetenv(kChildFolder));
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of a drain test";
    AppGroup::setContainerOverride(folder);
    QLockFile probe(*AppGroup::url(AppGroup::File::pending) + u".lock"_s);
    const bool busy = !probe.tryLock(0);
    if (!busy) probe.unlock();
    fputs(busy ? "lock: busy\n" : "lock: free\n", stdout);
    fflush(stdout);
    const int task = qEnvironmentVariableIntValue(kChildTask);
    WidgetBridge::enqueue(action(task));
    AppGroup::setContainerOverride({});
}

TEST_F(SharedFilesTest, AToggleRecordedByTheOtherProgramMidDrainIsKept) {
    const QString folder = root.filePath(u"group"_s);
    AppGroup::setContainerOverride(folder);
    WidgetBridge::enqueue(action(1));
    WidgetBridge::enqueue(action(2));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFolder), folder);
    environment.insert(QString::fromLatin1(kChildTask), u"3"_s);
    child.setProcessEnvironment(environment);
    QString arrived;
    const QList<Action> drained = WidgetBridge::drainPendingActions([&] {
        // The queue is taken and locked: the other program arrives now and has to wait.
        child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=PendingQueueChild.Enqueue"_s});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Past the test runner's own lines to the child's word on the lock.
        while (!arrived.startsWith(u"lock: "_s)) {
            while (!child.canReadLine())
                if (!child.waitForReadyRead(10000)) return;
            arrived = QString::fromUtf8(child.readLine()).trimmed();
        }
    });
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    EXPECT_EQ(arrived, u"lock: busy"_s);
    EXPECT_EQ(drained, (QList<Action>{action(1), action(2)}));
    // Its toggle starts a new queue rather than vanishing with the drained one.
    EXPECT_EQ(WidgetBridge::pendingActions(), QList<Action>{action(3)});
}

TEST_F(SharedFilesTest, QueueDatesAreWholeUtcSeconds) {
    Action withFraction = action(4);
    withFraction.at = at(4).addMSecs(750);
    WidgetBridge::enqueue(withFraction);
    const QByteArray bytes = *readFileIfExists(pendingPath());
    EXPECT_TRUE(bytes.contains(R"("at":"2025-03-04T09:30:04Z")")) << bytes.constData();
    EXPECT_EQ(WidgetBridge::pendingActions().value(0).at, at(4));
}

TEST_F(SharedFilesTest, CredentialsRoundTripWithWholeSecondDates) {
    InMemorySessionStorage storage;
    WidgetBridge bridge(storage);
    const QDateTime expiry = at(10).addMSecs(123);
    test::run(bridge.write({u"https://b.example"_s, u"anon"_s, u"token"_s, expiry, id(7)}));
    const QByteArray stored = *test::run(storage.load(WidgetBridge::credentialsKey));
    EXPECT_TRUE(stored.contains(R"("expiresAt":"2025-03-04T09:30:10Z")")) << stored.constData();
    const std::optional<WidgetBridge::Credentials> read = test::run(bridge.readCredentials());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->expiresAt, at(10));
    EXPECT_EQ(read->userId, id(7));

    // Someone else's fractional date does not read.
    test::run(storage.save(WidgetBridge::credentialsKey, QByteArray(stored).replace("10Z", "10.5Z")));
    EXPECT_EQ(test::run(bridge.readCredentials()), std::nullopt);
    test::run(bridge.clearCredentials());
    test::run(bridge.clearCredentials());
    EXPECT_EQ(test::run(bridge.readCredentials()), std::nullopt);
}

TEST(CredentialsTest, UsableOnlyWithMoreThanAMinuteLeft) {
    const QDateTime now = at(0);
    WidgetBridge::Credentials credentials;
    for (auto [seconds, usable] : {std::pair{61, true}, {60, false}, {30, false}, {-5, false}}) {
        credentials.expiresAt = now.addSecs(seconds);
        EXPECT_EQ(credentials.isUsable(now), usable) << seconds;
    }
}

}  // namespace
}  // namespace velmora
