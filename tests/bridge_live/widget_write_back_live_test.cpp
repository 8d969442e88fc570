#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "backend/http_transport.h"
#include "backend/session_storage.h"
#include "bridge/widget_bridge.h"
#include "bridge/widget_write_back.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "support/async_runner.h"
#include "support/local_backend.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QString insert(const QString& token, const QString& table, const QJsonObject& row) {
    const auto reply = test::backendCall("POST", u"/rest/v1/"_s + table, token, QJsonDocument(row).toJson(),
                                         {{"Content-Type", "application/json"}, {"Prefer", "return=representation"}});
    EXPECT_EQ(reply.status, 201) << reply.body.constData();
    return reply.json().toArray().at(0).toObject().value("id"_L1).toString();
}

TEST(WidgetWriteBackLive, AcceptedPatchIsWrittenARefusedTokenIsQueued) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    QTemporaryDir root;
    AppPaths::setRoot(root.path());
    const test::BackendUser user = test::createBackendUser();
    const QString projectId = insert(user.accessToken, u"projects"_s,
                                     {{u"workspace_id"_s, test::createBackendWorkspace(user)}, {u"name"_s, u"Live"_s}});
    const QUuid taskId(insert(user.accessToken, u"tasks"_s, {{u"project_id"_s, projectId}, {u"title"_s, u"Toggle me"_s}}));

    InMemorySessionStorage storage;
    WidgetBridge bridge(storage);
    NetworkTransport transport;
    const auto credentials = [&](const QString& token) {
        test::run(bridge.write({test::localBackend()->url, test::localBackend()->anonKey, token,
                                Clock::system().now().addSecs(3600), QUuid(user.id)}));
    };

    credentials(user.accessToken);
    EXPECT_EQ(test::run(WidgetWriteBack::setDone(true, taskId, bridge, transport)), WidgetWriteBack::Outcome::written);
    const auto row = test::backendCall("GET", u"/rest/v1/tasks?select=status,completed_at&id=eq."_s + taskId.toString(QUuid::WithoutBraces),
                                       user.accessToken);
    const QJsonObject stored = row.json().toArray().at(0).toObject();
    EXPECT_EQ(stored.value("status"_L1).toString(), u"done"_s);
    EXPECT_FALSE(stored.value("completed_at"_L1).isNull());
    EXPECT_TRUE(WidgetBridge::pendingActions().value(0).wasWritten);

    credentials(u"not-a-token"_s);
    EXPECT_EQ(test::run(WidgetWriteBack::setDone(false, taskId, bridge, transport)), WidgetWriteBack::Outcome::queued);
    const auto queue = WidgetBridge::pendingActions();
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue[0].kind, WidgetBridge::PendingAction::Kind::reopen);
    EXPECT_FALSE(queue[0].wasWritten);
    AppPaths::setRoot({});
}

}  // namespace
}  // namespace velmora
