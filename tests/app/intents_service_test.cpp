// The intents on a private bus of the test's own: what a caller gets back, errors included, and
// that ids a caller makes up are refused. Never the desktop's own session bus.
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/focus_filter.h"
#include "app/intents_service.h"
#include "app/neighbours/shell_services.h"
#include "foundation/user_defaults.h"
#include "platform/private_bus.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0'))); }

const QString kBusName = u"com.velmora.Velmora"_s;

class IntentsServiceTest : public test::RepositoryHarness {
protected:
    void SetUp() override {
        RepositoryHarness::SetUp();
        if (!bus.isRunning()) GTEST_SKIP() << "no dbus-daemon";
        server = bus.connect();
        caller = bus.connect();
        ASSERT_TRUE(server.registerService(kBusName));
        service = std::make_unique<IntentsService>(defaults, ShortcutIntents({
                                                                 .readSnapshot = [this] { return snapshot; },
                                                                 .readCredentials = []() -> QCoro::Task<std::optional<WidgetBridge::Credentials>> {
                                                                     co_return std::nullopt;
                                                                 },
                                                                 .setDone = [](bool, QUuid) -> QCoro::Task<WidgetWriteBack::Outcome> {
                                                                     co_return WidgetWriteBack::Outcome::queued;
                                                                 },
                                                                 .bringForward = [] {},
                                                             }));
        ASSERT_TRUE(service->registerOn(server));

        WidgetSnapshot day = WidgetSnapshot::signedOut(clock.now());
        day.isSignedIn = true;
        day.items = {{id(1), u"Open task"_s, u"high"_s, false, std::nullopt, std::nullopt},
                     {id(2), u"Done task"_s, u"low"_s, true, std::nullopt, std::nullopt}};
        day.workspaces = {{id(10), u"Studio"_s}, {id(11), u"Home"_s}};
        snapshot = day;
    }
    void TearDown() override {
        service.reset();
        IntentRequests::shared().setOnStartFocus({});
        IntentRequests::shared().pendingFocusTaskId.reset();
        RepositoryHarness::TearDown();
    }

    // The reply to one call, waited for on the event loop (the service answers from this thread).
    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(kBusName, IntentsService::objectPath, IntentsService::interfaceName, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = caller.asyncCall(message);
        EXPECT_TRUE(test::runUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }
    static QString text(const QDBusMessage& message) {
        return message.type() == QDBusMessage::ReplyMessage ? message.arguments().value(0).toString() : message.errorMessage();
    }

    test::PrivateBus bus;
    QDBusConnection server{QString()};
    QDBusConnection caller{QString()};
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(u"defaults.json"_s)};
    std::unique_ptr<IntentsService> service;
    std::optional<WidgetSnapshot> snapshot;
};

TEST_F(IntentsServiceTest, AnswersAreTheIntentsDialogs) {
    EXPECT_EQ(text(call(u"WhatsNext"_s)), u"Nothing booked, but work is waiting. Start with Open task."_s);
    EXPECT_EQ(text(call(u"JoinNextCall"_s)), u"Nothing on the calendar."_s);
    EXPECT_EQ(text(call(u"CompleteTask"_s, {uuidUpper(id(2))})), u"Noted. It will sync when Velmora is next open."_s);
    // Lower-case ids name the same task.
    EXPECT_EQ(text(call(u"StartFocus"_s, {id(1).toString(QUuid::WithoutBraces)})), u"Timer running."_s);
    EXPECT_EQ(IntentRequests::shared().pendingFocusTaskId, id(1));
    EXPECT_EQ(text(call(u"StartFocus"_s, {QString()})), u"Timer running."_s);
}

TEST_F(IntentsServiceTest, FailuresComeBackAsErrorsWithTheirMessage) {
    snapshot->capture.reset();
    QDBusMessage answer = call(u"CaptureTask"_s, {u"Call Ana"_s});
    EXPECT_EQ(answer.errorName(), IntentsService::notReadyError);
    EXPECT_EQ(answer.errorMessage(), u"Open Velmora once first, so it knows which workspace to use."_s);

    snapshot->capture = WidgetSnapshot::CaptureTarget{id(10), id(20), u"Inbox"_s};
    refuse();
    answer = call(u"CaptureTask"_s, {u"Call Ana"_s});
    EXPECT_EQ(answer.errorName(), IntentsService::failedError);
    EXPECT_FALSE(answer.errorMessage().isEmpty());

    reply(test::taskRow(id(9)));
    EXPECT_EQ(text(call(u"CaptureTask"_s, {u"Call Ana"_s})), u"Added to Inbox."_s);
}

TEST_F(IntentsServiceTest, IdsACallerMakesUpAreRefused) {
    const QList<std::pair<QString, QVariantList>> cases{
        {u"CompleteTask"_s, {uuidUpper(id(99))}},      // not one of today's tasks
        {u"CompleteTask"_s, {u"'; drop table tasks"_s}},  // not an id at all
        {u"RescheduleToTomorrow"_s, {uuidUpper(id(99))}},
        {u"StartFocus"_s, {u"../../etc"_s}},
    };
    for (const auto& [method, arguments] : cases) {
        SCOPED_TRACE(method.toStdString());
        const QDBusMessage answer = call(method, arguments);
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(answer.errorMessage(), IntentsService::unknownTaskText);
    }
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_FALSE(IntentRequests::shared().pendingFocusTaskId);

    const QDBusMessage filter = call(u"ApplyFocusFilter"_s, {uuidUpper(id(12)), true});
    EXPECT_EQ(filter.errorMessage(), IntentsService::unknownWorkspaceText);
    EXPECT_FALSE(FocusFilter::activeWorkspaceId(defaults));
}

TEST_F(IntentsServiceTest, EntityListsAndTheFocusFilter) {
    const auto tasks = [&](const QString& method, const QVariantList& arguments = {}) {
        QList<TodayTaskEntity> list;
        call(method, arguments).arguments().value(0).value<QDBusArgument>() >> list;
        return list;
    };
    EXPECT_EQ(tasks(u"TodayTasks"_s), (QList<TodayTaskEntity>{{id(1), u"Open task"_s, false}, {id(2), u"Done task"_s, true}}));
    EXPECT_EQ(tasks(u"SuggestedTasks"_s), (QList<TodayTaskEntity>{{id(1), u"Open task"_s, false}}));
    EXPECT_EQ(tasks(u"TodayTasksById"_s, {QStringList{uuidUpper(id(2)), u"nonsense"_s}}),
              (QList<TodayTaskEntity>{{id(2), u"Done task"_s, true}}));
    QList<WorkspaceEntity> workspaces;
    call(u"Workspaces"_s).arguments().value(0).value<QDBusArgument>() >> workspaces;
    EXPECT_EQ(workspaces, (QList<WorkspaceEntity>{{id(10), u"Studio"_s}, {id(11), u"Home"_s}}));

    const int generation = IntentRequests::shared().focusFilterGeneration();
    QDBusMessage answer = call(u"ApplyFocusFilter"_s, {uuidUpper(id(11)), true});
    EXPECT_EQ(answer.arguments(), (QVariantList{u"Home"_s, u"Other workspaces stay quiet"_s}));
    EXPECT_EQ(FocusFilter::activeWorkspaceId(defaults), id(11));
    answer = call(u"ApplyFocusFilter"_s, {uuidUpper(id(11)), false});
    EXPECT_EQ(answer.arguments(), (QVariantList{u"Home"_s, QString()}));
    EXPECT_FALSE(FocusFilter::mutesOtherWorkspaces(defaults));
    // Focus ended: no workspace, nothing muted any more.
    answer = call(u"ApplyFocusFilter"_s, {QString(), true});
    EXPECT_EQ(answer.arguments(), (QVariantList{u"Velmora"_s, QString()}));
    EXPECT_FALSE(FocusFilter::activeWorkspaceId(defaults));
    EXPECT_EQ(IntentRequests::shared().focusFilterGeneration(), generation + 3);

    snapshot.reset();
    EXPECT_TRUE(tasks(u"TodayTasks"_s).isEmpty());
}

TEST_F(IntentsServiceTest, AnswersGdbusCall) {
    const QString gdbus = QStandardPaths::findExecutable(u"gdbus"_s);
    if (gdbus.isEmpty()) GTEST_SKIP() << "no gdbus";
    QProcess process;
    process.start(gdbus, {u"call"_s, u"--address"_s, bus.address(), u"--dest"_s, kBusName, u"--object-path"_s,
                          IntentsService::objectPath, u"--method"_s, IntentsService::interfaceName + u".WhatsNext"_s});
    ASSERT_TRUE(test::runUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(10)));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
              u"('Nothing booked, but work is waiting. Start with Open task.',)"_s);
}

}  // namespace
}  // namespace velmora
