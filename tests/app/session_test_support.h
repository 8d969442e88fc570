#pragma once
// A session store over a recording transport, with its own widget bridge, search index sink,
// snapshot folder and workspace-list cache, and a way to start it already signed in.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/session_store.h"
#include "app/spotlight_index.h"
#include "backend/auth_session.h"
#include "backend/backend_test_support.h"
#include "backend/session_storage.h"
#include "bridge/widget_bridge.h"
#include "platform/testing/recording_search_index.h"
#include "stores/my_workspaces.h"
#include "stores/snapshot_cache.h"

namespace velmora::test {

// Runs the event loop until `done` holds (false after five seconds of wall time).
inline bool spinUntil(const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.hasExpired(5'000)) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline QJsonObject profileRow(const QUuid& id, qint64 blockMinutes = 45, bool welcomeSeen = false) {
    return {{u"id"_qs, id.toString(QUuid::WithoutBraces)},
            {u"email"_qs, u"ann@example.com"_qs},
            {u"full_name"_qs, u"Ann"_qs},
            {u"default_block_minutes"_qs, blockMinutes},
            {u"onboarding_welcome_seen"_qs, welcomeSeen}};
}

struct SessionHarness {
    QTemporaryDir dir;
    RecordingClient recording;
    std::shared_ptr<InMemorySessionStorage> authStorage = std::make_shared<InMemorySessionStorage>();
    InMemorySessionStorage bridgeStorage;
    WidgetBridge bridge{bridgeStorage};
    testing::RecordingSearchIndex sink;
    SpotlightIndex spotlight{sink};
    SnapshotCache snapshots{dir.filePath(u"Snapshots"_qs)};
    MyWorkspaces workspaces{&snapshots};
    AuthClient::OAuthLauncher webSignIn;
    std::unique_ptr<SessionStore> store;

    SessionHarness() {
        recording.client.setSessionStorage(authStorage);
        store = std::make_unique<SessionStore>(recording.client, services());
    }

    SessionStore::Services services() {
        return {.widgetBridge = &bridge, .spotlight = &spotlight, .snapshots = &snapshots, .workspaces = &workspaces,
                .webSignIn = [this](QUrl url) { return webSignIn(std::move(url)); }};
    }

    // A kept session for `userId`, valid for an hour, and the profile row its load will get.
    void keepSession(const QUuid& userId, const QJsonObject& profile) {
        AuthSession session;
        session.accessToken = u"access-1"_qs;
        session.tokenType = u"bearer"_qs;
        session.expiresIn = 3600;
        session.expiresAt = double(QDateTime::currentSecsSinceEpoch() + 3600);
        session.refreshToken = u"refresh-1"_qs;
        session.user.id = userId;
        authStorage->put(recording.client.auth().storageKey(), jsonBytes(encodeJson(session)));
        recording.transport->enqueue(200, QJsonDocument(profile).toJson());
    }

    std::optional<WidgetBridge::Credentials> credentials() { return run(bridge.readCredentials()); }
};

}  // namespace velmora::test
