#include "backend/backend_errors.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace velmora {

PostgrestError::PostgrestError(QString code, QString message, QString details, QString hint, int status)
    : std::runtime_error(message.toStdString()),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)),
      hint_(std::move(hint)),
      status_(status) {}

namespace {
// The gateway sends code, details and hint as text or null; a number code is read as its digits.
QString textMember(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toInteger());
    return {};
}
}  // namespace

std::optional<PostgrestError> PostgrestError::fromBody(int status, const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.contains(QLatin1StringView("message")) && !object.contains(QLatin1StringView("code"))) {
        return std::nullopt;
    }
    return PostgrestError(textMember(object, QLatin1StringView("code")),
                          textMember(object, QLatin1StringView("message")),
                          textMember(object, QLatin1StringView("details")),
                          textMember(object, QLatin1StringView("hint")), status);
}

namespace {
QString describeHttp(int status, const QByteArray& body) {
    QString text = QStringLiteral("Status Code: ") + QString::number(status);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString bodyText = decoder.decode(body);
    if (!decoder.hasError()) text += QStringLiteral(" Body: ") + bodyText;
    return text;
}
}  // namespace

HttpError::HttpError(int status, QByteArray body)
    : std::runtime_error(describeHttp(status, body).toStdString()), status_(status), body_(std::move(body)) {}

QString HttpError::description() const { return describeHttp(status_, body_); }

FunctionsError::FunctionsError(Kind kind, int status, QByteArray body)
    : std::runtime_error(kind == Kind::relay ? "Relay Error invoking the Edge Function"
                                             : "Edge Function returned a non-2xx status code"),
      kind_(kind),
      status_(status),
      body_(std::move(body)) {}

WebAuthSessionError::WebAuthSessionError(int code, QString message)
    : std::runtime_error(message.toStdString()), code_(code), message_(std::move(message)) {}

}  // namespace velmora
