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

HttpResponse Service::refusal(int status, const QString& code, const QString& message) const {
    return HttpResponse::error(status, code == QStringLiteral("pool_busy") ? QStringLiteral("PGRST003") : QString::number(status),
                               message);
}

void StreamResponder::writeStatusLine(StatusCode status) {
    started_ = true;
    head_ = "HTTP/1.1 " + QByteArray::number(int(status)) + ' ' + reasonPhrase(int(status)) + "\r\n";
}

void StreamResponder::writeHeader(const QByteArray& name, const QByteArray& value) {
    if (headEnded_) return;
    const QByteArray lower = name.toLower();
    if (lower == "content-length" || (lower == "transfer-encoding" && value.toLower().contains("chunked")))
        framed_ = true;
    head_ += name + ": " + value + "\r\n";
}

void StreamResponder::writeBody(const char* data, qint64 size) {
    QByteArray out;
    if (!headEnded_) {
        if (!started_) writeStatusLine(StatusCode::Ok);
        headEnded_ = true;
        out = head_ + (framed_ ? QByteArray() : QByteArray("Connection: close\r\n")) + "\r\n";
        head_.clear();
    }
    out.append(data, size);
    if (!out.isEmpty()) sink_(std::move(out));
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

}  // namespace velmora::devserver
