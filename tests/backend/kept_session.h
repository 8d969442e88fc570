#pragma once
// Signs a client in without the auth service: its session goes into an in-memory store the
// client reads at its first auth() use (so nothing touches the keychain).
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

#include "backend/auth_client.h"
#include "backend/auth_session.h"
#include "backend/session_storage.h"
#include "backend/supabase_client.h"

namespace velmora::test {

// Gives the client `sessions` as its store and, for a user, a session with `accessToken` that
// stays valid for half an hour from `now`; without one the client is signed out.
inline void keepSession(SupabaseClient& client, const std::shared_ptr<InMemorySessionStorage>& sessions,
                        std::optional<QUuid> user, const QDateTime& now,
                        const QString& accessToken = QStringLiteral("access-token")) {
    client.setSessionStorage(sessions);
    if (!user) return;
    AuthSession session;
    session.accessToken = accessToken;
    session.tokenType = QStringLiteral("bearer");
    session.expiresIn = 1800;
    session.expiresAt = double(now.toSecsSinceEpoch() + 1800);
    session.refreshToken = QStringLiteral("refresh-token");
    session.user.id = *user;
    sessions->put(client.auth().storageKey(), jsonBytes(encodeJson(session)));
}

}  // namespace velmora::test
