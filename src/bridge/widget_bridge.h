#pragma once
// The signed-in session's credentials, shared with the widgets program through one keychain
// entry: written after sign-in, removed at sign-out, so absent while nobody is signed in.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

class SessionStorage;

class WidgetBridge {
public:
    struct Credentials {
        QString supabaseURL;
        QString anonKey;
        QString accessToken;
        QDateTime expiresAt;
        QUuid userId;

        static Credentials fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const Credentials&, const Credentials&) = default;
    };

    // The keychain entry's name under the storage's service.
    static inline const QString credentialsKey = QStringLiteral("widget-credentials");

    explicit WidgetBridge(SessionStorage& storage);
    // The app's bridge, over the system keychain.
    static WidgetBridge& shared();

    // Replaces any earlier value; a failure is logged here and not reported.
    QCoro::Task<void> write(Credentials credentials);
    // A missing entry or a failure is ignored.
    QCoro::Task<void> clearCredentials();
    // None when nothing is stored or the entry cannot be read.
    QCoro::Task<std::optional<Credentials>> readCredentials();

private:
    SessionStorage& storage_;
};

}  // namespace velmora
