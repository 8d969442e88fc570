#pragma once
// HS256 JSON Web Tokens: the access tokens, the anon key and the service key.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <variant>

#include "database.h"

namespace velmora::devserver {

struct HttpRequest;

class Jwt {
public:
    explicit Jwt(QByteArray secret);

    QString sign(const QJsonObject& claims) const;
    // Checks the signature (constant-time), the algorithm (HS256 only) and `exp` against the
    // clock; returns the claims or an error text.
    std::variant<QJsonObject, QString> verify(const QString& token) const;

    // Seconds since 1970; replaceable so that tests can move time.
    void setClock(std::function<qint64()> nowSeconds) { now_ = std::move(nowSeconds); }
    qint64 now() const { return now_(); }

private:
    QByteArray secret_;
    std::function<qint64()> now_;
};

// The request's role from its Authorization bearer (or the apikey header when there is no
// bearer): anon | authenticated | service_role. Returns an error text when a token is
// present but invalid, or when no token is present at all.
std::variant<RequestRole, QString> requestRole(const Jwt& jwt, const HttpRequest& request);

}  // namespace velmora::devserver
