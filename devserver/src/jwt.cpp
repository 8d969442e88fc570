#include "jwt.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

#include "http.h"

namespace velmora::devserver {

namespace {
constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

Jwt::Jwt(QByteArray secret)
    : secret_(std::move(secret)), now_([] { return QDateTime::currentSecsSinceEpoch(); }) {}

QString Jwt::sign(const QJsonObject& claims) const {
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(kB64);
    const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kB64);
    const QByteArray input = header + '.' + payload;
    const QByteArray mac = QMessageAuthenticationCode::hash(input, secret_, QCryptographicHash::Sha256);
    return QString::fromLatin1(input + '.' + mac.toBase64(kB64));
}

std::variant<QJsonObject, QString> Jwt::verify(const QString& token) const {
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3) return QStringLiteral("invalid JWT: wrong number of segments");
    const auto headerBytes = QByteArray::fromBase64Encoding(parts[0], QByteArray::Base64UrlEncoding);
    const auto payloadBytes = QByteArray::fromBase64Encoding(parts[1], QByteArray::Base64UrlEncoding);
    const auto signature = QByteArray::fromBase64Encoding(parts[2], QByteArray::Base64UrlEncoding);
    if (!headerBytes || !payloadBytes || !signature) return QStringLiteral("invalid JWT: bad encoding");
    const QJsonObject header = QJsonDocument::fromJson(*headerBytes).object();
    if (header.value(QStringLiteral("alg")).toString() != QStringLiteral("HS256"))
        return QStringLiteral("invalid JWT: unsupported algorithm");
    const QByteArray expected =
        QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], secret_, QCryptographicHash::Sha256);
    if (!constantTimeEquals(expected, *signature)) return QStringLiteral("invalid JWT: signature mismatch");
    QJsonParseError parseError;
    const QJsonDocument payload = QJsonDocument::fromJson(*payloadBytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !payload.isObject())
        return QStringLiteral("invalid JWT: bad claims");
    const QJsonObject claims = payload.object();
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    // Compared as numbers: "exp" may have a fraction, and a cast of a huge one to an integer
    // would be undefined.
    if (!exp.isUndefined() && (!exp.isDouble() || exp.toDouble() <= double(now_())))
        return QStringLiteral("JWT expired");
    return claims;
}

std::variant<RequestRole, QString> requestRole(const Jwt& jwt, const HttpRequest& request) {
    QByteArray token;
    const QByteArray authorization = request.header("authorization");
    if (!authorization.isEmpty()) {
        if (!authorization.left(7).compare("bearer ", Qt::CaseInsensitive))
            token = authorization.mid(7).trimmed();
        else
            return QStringLiteral("invalid authorization header");
    } else {
        token = request.header("apikey").trimmed();
    }
    if (token.isEmpty()) return QStringLiteral("No API key found in request");
    auto verified = jwt.verify(QString::fromLatin1(token));
    if (auto* error = std::get_if<QString>(&verified)) return *error;
    const QJsonObject claims = std::get<QJsonObject>(verified);
    const QString role = claims.value(QStringLiteral("role")).toString();
    if (role != QStringLiteral("anon") && role != QStringLiteral("authenticated") &&
        role != QStringLiteral("service_role"))
        return QStringLiteral("invalid JWT: unknown role");
    return RequestRole{role, claims};
}

}  // namespace velmora::devserver
