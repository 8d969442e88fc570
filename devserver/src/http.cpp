#include "http.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velmora::devserver {

HttpResponse HttpResponse::json(int status, const QJsonValue& body) {
    QByteArray bytes;
    if (body.isObject())
        bytes = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        bytes = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else {
        // Scalars: wrap and unwrap so Qt writes them in JSON form.
        bytes = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
        bytes = bytes.mid(1, bytes.size() - 2);
    }
    return rawJson(status, bytes);
}

HttpResponse HttpResponse::rawJson(int status, QByteArray body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return r;
}

HttpResponse HttpResponse::error(int status, const QString& code, const QString& message, const QString& details,
                                 const QString& hint) {
    QJsonObject o{{QStringLiteral("code"), code},
                  {QStringLiteral("message"), message},
                  {QStringLiteral("details"), details.isEmpty() ? QJsonValue() : QJsonValue(details)},
                  {QStringLiteral("hint"), hint.isEmpty() ? QJsonValue() : QJsonValue(hint)}};
    return json(status, o);
}

}  // namespace velmora::devserver
