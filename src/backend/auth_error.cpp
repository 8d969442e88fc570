#include "backend/auth_error.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace velmora {
using namespace Qt::StringLiterals;

AuthError::AuthError(Kind kind, QString message, int status, QString errorCode)
    : std::runtime_error(message.toStdString()),
      kind_(kind),
      message_(std::move(message)),
      status_(status),
      errorCode_(std::move(errorCode)) {}

bool AuthError::isRefusal() const {
    return kind_ == Kind::api && status_ >= 400 && status_ < 500 && status_ != 408 && status_ != 429;
}

AuthError AuthError::fromResponse(int status, const QByteArray& body) {
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const auto text = [&](const char* key) {
        const QJsonValue v = object.value(QLatin1StringView(key));
        return v.isString() ? v.toString().trimmed() : QString();
    };
    // Newer services write {code, error_code, msg}; older ones {error, error_description};
    // gateways in front of them {message}.
    QString message;
    for (const char* key : {"msg", "error_description", "message", "error"}) {
        message = text(key);
        if (!message.isEmpty()) break;
    }
    if (message.isEmpty()) message = u"Status Code: "_s + QString::number(status);
    QString code = text("error_code");
    if (code.isEmpty()) code = text("error");
    return AuthError(Kind::api, message, status, code);
}

}  // namespace velmora
