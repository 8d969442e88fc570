// Text and files handed to the app from outside its windows becoming tasks in the capture
// project, against the local backend.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "repositories/repositories.h"
#include "bridge/widget_snapshot.h"
#include "repositories/repository_support.h"
#include "support/async_runner.h"
#include "app/system_capture.h"
#include "backend/testing/fixed_access_token.h"
#include "backend/async_test_support.h"
#include "backend/http_transport.h"
#include "backend/session_storage.h"
#include "backend/supabase_client.h"
#include "bridge/widget_bridge.h"
#include "foundation/files.h"
#include "support/local_backend.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct LiveCapture : ::testing::Test {
    QTemporaryDir root;
    std::optional<SupabaseClient> client;
    InMemorySessionStorage keychain;
    WidgetBridge bridge{keychain};
    QList<SystemCapture::Notice> notices;
    std::optional<SystemCapture> capture;
    test::BackendUser user;
    QString projectId;

    void SetUp() override {
        VELMORA_REQUIRE_LOCAL_BACKEND();
        AppPaths::setRoot(root.path());
        const auto backend = test::localBackend();
        user = test::createBackendUser();
        client.emplace(BackendConfig{QUrl(backend->url), backend->anonKey}, std::make_shared<NetworkTransport>());
        auto token = std::make_shared<FixedAccessToken>();
        token->token = user.accessToken;
        client->setAccessTokenProvider(token);
        Repositories::setCurrent(Repositories::on(*client));
        capture.emplace(&bridge, [this](const SystemCapture::Notice& notice) { notices << notice; });
    }
    void TearDown() override {
        // A request still out when the client goes would never come back to its caller.
        EXPECT_TRUE(test::runUntil([] { return backgroundTasksRunning() == 0; }));
        Repositories::resetCurrent();
        AppPaths::setRoot({});
    }

    // A workspace with a project named "Inbox", set as the capture target, and the user's
    // credentials handed to the widgets.
    void prepareTarget() {
        const QString workspaceId = test::createBackendWorkspace(user);
        const auto reply = test::backendCall(
            "POST", u"/rest/v1/projects"_s, user.accessToken,
            QJsonDocument(QJsonObject{{u"workspace_id"_s, workspaceId}, {u"name"_s, u"Inbox"_s}}).toJson(),
            {{"Prefer", "return=representation"}});
        ASSERT_EQ(reply.status, 201) << reply.body.toStdString();
        projectId = reply.json().toArray().first().toObject().value(u"id"_s).toString();
        WidgetSnapshot snapshot;
        snapshot.generatedAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
        snapshot.capture = WidgetSnapshot::CaptureTarget{QUuid(workspaceId), QUuid(projectId), u"Inbox"_s};
        WidgetBridge::write(snapshot);
        test::finish(bridge.write({u"url"_s, u"key"_s, u"token"_s, QDateTime::currentDateTimeUtc(), QUuid(user.id)}));
    }

    QJsonObject task(const QUuid& id) {
        const auto reply = test::backendCall(
            "GET", u"/rest/v1/tasks?id=eq."_s + id.toString(QUuid::WithoutBraces), user.accessToken);
        return reply.json().toArray().first().toObject();
    }
};

TEST_F(LiveCapture, WithoutACaptureTargetNothingIsCaptured) {
    test::finish(capture->captureText(u"Buy milk"_s));
    test::finish(capture->captureFiles({QUrl::fromLocalFile(u"/tmp/a.txt"_s), QUrl::fromLocalFile(u"/tmp/b.txt"_s)}));
    test::finish(capture->captureText(u"  \n\t "_s));
    ASSERT_EQ(notices.size(), 3);
    for (const auto& notice : notices) {
        EXPECT_EQ(notice.title, SystemCapture::nothingCapturedTitle);
        EXPECT_EQ(notice.body, SystemCapture::nothingCapturedBody);
        EXPECT_TRUE(notice.identifier.startsWith(u"capture-"_s));
        EXPECT_FALSE(notice.taskId);
    }
    EXPECT_EQ(capture->makeTask(std::nullopt), SystemCapture::noTextError);
}

TEST_F(LiveCapture, TextBecomesATaskInTheCaptureProject) {
    prepareTarget();
    test::finish(capture->captureText(u"  Call the printer https://example.com/quote\nAsk about the toner.\n"_s));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, u"Call the printer"_s);
    EXPECT_EQ(notices[0].body, u"Added to Inbox."_s);
    ASSERT_TRUE(notices[0].taskId);
    const QJsonObject row = task(*notices[0].taskId);
    EXPECT_EQ(row.value(u"project_id"_s).toString(), projectId);
    EXPECT_EQ(row.value(u"description"_s).toString(), u"Ask about the toner.\n\nhttps://example.com/quote"_s);
    EXPECT_EQ(row.value(u"created_by"_s).toString(), user.id);
    EXPECT_EQ(row.value(u"status"_s).toString(), u"todo"_s);
}

TEST_F(LiveCapture, EachDroppedFileBecomesATaskWithTheFileAttached) {
    prepareTarget();
    QTemporaryDir files;
    QStringList paths{files.filePath(u"report.final.pdf"_s), files.filePath(u"notes.txt"_s)};
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content of " + path.toUtf8());
    }
    test::finish(capture->captureFiles({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(files.filePath(u"gone.txt"_s)),
                                        QUrl::fromLocalFile(paths[1])}));
    ASSERT_EQ(notices.size(), 3);
    const QStringList titles{u"report.final"_s, u"gone"_s, u"notes"_s};
    const QList<int> attachments{1, 0, 1};  // a file that cannot be read leaves its task bare
    for (qsizetype i = 0; i < notices.size(); ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        EXPECT_EQ(notices[i].title, titles[i]);
        EXPECT_EQ(notices[i].body, u"Added to Inbox."_s);
        ASSERT_TRUE(notices[i].taskId);
        const auto reply = test::backendCall(
            "GET", u"/rest/v1/task_attachments?task_id=eq."_s + notices[i].taskId->toString(QUuid::WithoutBraces),
            user.accessToken);
        EXPECT_EQ(reply.json().toArray().size(), attachments[i]);
    }
}

}  // namespace
}  // namespace velmora
