#include "backend/auth_session.h"

#include <cmath>

namespace velmora {
using namespace Qt::StringLiterals;

AuthUser AuthUser::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .aud = in.defaulted<QString>("aud"_L1, {}),
        .role = in.defaulted<QString>("role"_L1, {}),
        .email = in.optional<QString>("email"_L1),
        .phone = in.optional<QString>("phone"_L1),
        // The auth service writes empty texts or odd forms for never-set dates; none of them
        // is worth refusing a session over.
        .emailConfirmedAt = in.tolerant<QDateTime>("email_confirmed_at"_L1),
        .lastSignInAt = in.tolerant<QDateTime>("last_sign_in_at"_L1),
        .createdAt = in.tolerant<QDateTime>("created_at"_L1),
        .updatedAt = in.tolerant<QDateTime>("updated_at"_L1),
        .appMetadata = in.tolerantOr<QJsonObject>("app_metadata"_L1, {}),
        .userMetadata = in.tolerantOr<QJsonObject>("user_metadata"_L1, {}),
        .isAnonymous = in.tolerantOr<bool>("is_anonymous"_L1, false),
    };
}

void AuthUser::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("aud"_L1, aud);
    out.write("role"_L1, role);
    out.writeIfPresent("email"_L1, email);
    out.writeIfPresent("phone"_L1, phone);
    out.writeIfPresent("email_confirmed_at"_L1, emailConfirmedAt);
    out.writeIfPresent("last_sign_in_at"_L1, lastSignInAt);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("updated_at"_L1, updatedAt);
    out.write("app_metadata"_L1, appMetadata);
    out.write("user_metadata"_L1, userMetadata);
    out.write("is_anonymous"_L1, isAnonymous);
}

AuthSession AuthSession::fromJson(const JsonIn& in) {
    AuthSession s{
        .accessToken = in.required<QString>("access_token"_L1),
        .tokenType = in.defaulted<QString>("token_type"_L1, u"bearer"_s),
        .expiresIn = in.defaulted<qint64>("expires_in"_L1, 0),
        .expiresAt = in.defaulted<double>("expires_at"_L1, 0),
        .refreshToken = in.required<QString>("refresh_token"_L1),
        .user = in.required<AuthUser>("user"_L1),
    };
    if (s.accessToken.isEmpty()) in.fail("access_token"_L1, u"Empty access token"_s);
    return s;
}

AuthSession AuthSession::fromReply(const QJsonObject& reply, const QDateTime& now) {
    AuthSession s = decodeJson<AuthSession>(reply);
    if (!reply.contains("expires_at"_L1) || reply.value("expires_at"_L1).isNull())
        s.expiresAt = std::floor(now.toMSecsSinceEpoch() / 1000.0) + double(s.expiresIn);
    return s;
}

void AuthSession::toJson(JsonOut& out) const {
    out.write("access_token"_L1, accessToken);
    out.write("token_type"_L1, tokenType);
    out.write("expires_in"_L1, expiresIn);
    out.write("expires_at"_L1, expiresAt);
    out.write("refresh_token"_L1, refreshToken);
    out.write("user"_L1, user);
}

QDateTime AuthSession::expiryDate() const {
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(expiresAt * 1000.0)), Qt::UTC);
}

double AuthSession::secondsLeft(const QDateTime& now) const {
    return expiresAt - now.toMSecsSinceEpoch() / 1000.0;
}

}  // namespace velmora
