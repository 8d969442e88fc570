#pragma once
// Requests, responses and the interface every service of the local backend implements.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include "config.h"

class QHttpServerResponder;

namespace velmora::devserver {

class Database;
class Jwt;

struct HttpRequest {
    QByteArray method;                      // upper-case: GET, POST, …
    QString path;                           // decoded path, e.g. "/rest/v1/tasks"
    QUrlQuery query;
    QString rawQuery;                       // the query as sent (percent-encoded)
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
    QHostAddress peer;

    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
};

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpResponse json(int status, const QJsonValue& body);
    static HttpResponse rawJson(int status, QByteArray body);
    // The REST error JSON {code, message, details, hint}.
    static HttpResponse error(int status, const QString& code, const QString& message,
                              const QString& details = {}, const QString& hint = {});
    HttpResponse& withHeader(QByteArray name, QByteArray value) {
        headers.append(qMakePair(std::move(name), std::move(value)));
        return *this;
    }
};

// What every service needs: configuration, the database and the token helper.
struct ServerContext {
    Config config;
    Database& database;
    Jwt& jwt;
};

class Service {
public:
    virtual ~Service() = default;
    virtual QString pathPrefix() const = 0;  // e.g. "/auth/v1"
    virtual HttpResponse handle(const HttpRequest& request) = 0;
    // Services that stream override this, keep the responder and answer true.
    virtual bool handleStreaming(const HttpRequest&, QHttpServerResponder&) { return false; }
};

}  // namespace velmora::devserver
