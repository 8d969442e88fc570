#pragma once
// The signed-in session as the auth service hands it out and as the keychain keeps it.
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

struct AuthUser {
    QUuid id;
    QString aud;
    QString role;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QDateTime> emailConfirmedAt;
    std::optional<QDateTime> lastSignInAt;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    QJsonObject appMetadata;
    QJsonObject userMetadata;
    bool isAnonymous = false;

    static AuthUser fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AuthUser&, const AuthUser&) = default;
};

struct AuthSession {
    QString accessToken;
    QString tokenType;
    qint64 expiresIn = 0;   // seconds the access token was valid for when issued
    double expiresAt = 0;   // seconds since 1970 when the access token stops being accepted
    QString refreshToken;
    AuthUser user;

    // A reply without "expires_at" gets it from `now` plus "expires_in".
    static AuthSession fromJson(const JsonIn& in);
    static AuthSession fromReply(const QJsonObject& reply, const QDateTime& now);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AuthSession&, const AuthSession&) = default;

    QDateTime expiryDate() const;
    // Seconds left before expiry at `now`; negative once expired.
    double secondsLeft(const QDateTime& now) const;
};

}  // namespace velmora
