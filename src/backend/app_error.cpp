#include "backend/app_error.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "backend/backend_errors.h"
#include "backend/http_transport.h"
#include "foundation/cancellation.h"
#include "foundation/json_coding.h"
#include "foundation/logging.h"

namespace velmora {

VELMORA_LOGGING_CATEGORY(lcAppError, "AppError")

namespace {

QString quoted(const QString& text) { return u'"' + text + u'"'; }

QString typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

QString kindName(TransportError::Kind kind) {
    switch (kind) {
        case TransportError::Kind::timedOut: return QStringLiteral("timedOut");
        case TransportError::Kind::cancelled: return QStringLiteral("cancelled");
        case TransportError::Kind::other: break;
    }
    return QStringLiteral("other");
}

// The readable description of a failure, as shown inside the user message.
QString describe(const std::exception_ptr& error) {
    if (!error) return QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const TransportError& e) {
        return e.message();
    } catch (const HttpError& e) {
        return e.description();
    } catch (const PostgrestError& e) {
        return e.message();
    } catch (const JsonDecodeError& e) {
        return QString::fromUtf8(e.what());
    } catch (const WebAuthSessionError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// The failure with its type and fields, for the log.
QString reflect(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError& e) {
        return QStringLiteral("PostgrestError(code: %1, message: %2, details: %3, hint: %4, status: %5)")
            .arg(quoted(e.code()), quoted(e.message()), quoted(e.details()), quoted(e.hint()))
            .arg(e.status());
    } catch (const TransportError& e) {
        return QStringLiteral("TransportError(kind: %1, message: %2)").arg(kindName(e.kind()), quoted(e.message()));
    } catch (const FunctionsError& e) {
        return QStringLiteral("FunctionsError(kind: %1, status: %2, body: %3)")
            .arg(e.kind() == FunctionsError::Kind::relay ? QStringLiteral("relay") : QStringLiteral("http"))
            .arg(e.status())
            .arg(quoted(QString::fromUtf8(e.body())));
    } catch (const JsonDecodeError& e) {
        return QStringLiteral("JsonDecodeError(path: %1, description: %2)").arg(quoted(e.path()), quoted(e.description()));
    } catch (const WebAuthSessionError& e) {
        return QStringLiteral("WebAuthSessionError(code: %1, message: %2)").arg(e.code()).arg(quoted(e.message()));
    } catch (const EdgeRefusal& e) {
        return QStringLiteral("EdgeRefusal(code: %1, message: %2, status: %3)")
            .arg(e.code() ? quoted(*e.code()) : QStringLiteral("nil"), quoted(e.message()))
            .arg(e.status());
    } catch (const std::exception& e) {
        return QStringLiteral("%1(what: %2)").arg(typeName(typeid(e)), quoted(QString::fromUtf8(e.what())));
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

template <class E>
const E* as(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        return &e;  // the exception object lives as long as `error` holds it
    } catch (...) {
        return nullptr;
    }
}

QString serverText(const PostgrestError& e) {
    QStringList parts;
    if (!e.code().isEmpty()) parts.append(u'[' + e.code() + u']');
    parts.append(e.message());
    if (!e.hint().isEmpty()) parts.append(QStringLiteral("Hint: ") + e.hint());
    return parts.join(u' ');
}

}  // namespace

AppError::AppError(Kind kind, QString text, std::exception_ptr underlying)
    : kind_(kind), text_(std::move(text)), underlying_(std::move(underlying)) {
    if (kind_ == Kind::network || kind_ == Kind::decoding || kind_ == Kind::unknown) {
        underlyingDescription_ = describe(underlying_);
    }
    message_ = userMessage().toUtf8();
}

AppError AppError::invalidInput(QString text) { return {Kind::invalidInput, std::move(text), nullptr}; }
AppError AppError::network(std::exception_ptr underlying) { return {Kind::network, {}, std::move(underlying)}; }
AppError AppError::decoding(std::exception_ptr underlying) { return {Kind::decoding, {}, std::move(underlying)}; }
AppError AppError::server(QString message, std::optional<int> status, QString code) {
    AppError error{Kind::server, std::move(message), nullptr};
    error.status_ = status;
    error.code_ = std::move(code);
    return error;
}
AppError AppError::unknown(std::exception_ptr underlying) { return {Kind::unknown, {}, std::move(underlying)}; }
AppError AppError::notAuthenticated() { return {Kind::notAuthenticated, {}, nullptr}; }
AppError AppError::notFound() { return {Kind::notFound, {}, nullptr}; }
AppError AppError::cancelled() { return {Kind::cancelled, {}, nullptr}; }

QString AppError::userMessage() const {
    switch (kind_) {
        case Kind::invalidInput:
        case Kind::server:
            return text_.isNull() ? QStringLiteral("") : text_;
        case Kind::network:
            return QStringLiteral("Network problem. Check your connection and try again. (") + underlyingDescription_ + u')';
        case Kind::decoding:
            return QStringLiteral("Something came back in an unexpected shape. (") + underlyingDescription_ + u')';
        case Kind::unknown:
            return QStringLiteral("Something went wrong. (") + underlyingDescription_ + u')';
        case Kind::notAuthenticated:
            return QStringLiteral("You are signed out. Please sign in again.");
        case Kind::notFound:
            return QStringLiteral("We could not find what you were looking for.");
        case Kind::cancelled:
            return QStringLiteral("");  // empty, never null: callers show it as is
    }
    return {};
}

const char* AppError::what() const noexcept { return message_.constData(); }

AppError AppError::from(std::exception_ptr error) {
    if (!error) return unknown(nullptr);
    if (const AppError* e = as<AppError>(error)) return *e;
    if (as<CancelledError>(error)) return cancelled();
    const TransportError* transport = as<TransportError>(error);
    if (transport && transport->kind() == TransportError::Kind::cancelled) return cancelled();
    if (const WebAuthSessionError* web = as<WebAuthSessionError>(error);
        web && web->code() == WebAuthSessionError::canceledLogin) {
        return cancelled();
    }

    if (const HttpError* http = as<HttpError>(error)) {
        qCCritical(lcAppError, "HTTPError %ld: %s", long(http->status()), qUtf8Printable(http->description()));
    } else {
        qCCritical(lcAppError, "Underlying error: %s", qUtf8Printable(reflect(error)));
    }

    if (auto refusal = EdgeRefusal::fromError(error))
        return server(refusal->message(), refusal->status(), refusal->code().value_or(QString()));
    if (transport) return network(error);
    if (const PostgrestError* query = as<PostgrestError>(error))
        return server(serverText(*query), query->status() ? std::optional<int>(query->status()) : std::nullopt, query->code());
    if (const HttpError* http = as<HttpError>(error)) {
        const QString description = http->description();
        return server(description.isEmpty() ? QStringLiteral("Request failed.") : description, http->status());
    }
    if (as<JsonDecodeError>(error)) return decoding(error);
    return unknown(error);
}

EdgeRefusal::EdgeRefusal(std::optional<QString> code, QString message, int status)
    : code_(std::move(code)), message_(std::move(message)), status_(status), what_(message_.toUtf8()) {}

const char* EdgeRefusal::what() const noexcept { return what_.constData(); }

std::optional<EdgeRefusal> EdgeRefusal::fromError(std::exception_ptr error) {
    if (!error) return std::nullopt;
    if (const EdgeRefusal* refusal = as<EdgeRefusal>(error)) return *refusal;
    if (const FunctionsError* functions = as<FunctionsError>(error);
        functions && functions->kind() == FunctionsError::Kind::http) {
        return fromBody(functions->status(), functions->body());
    }
    return std::nullopt;
}

std::optional<EdgeRefusal> EdgeRefusal::fromBody(int status, const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();

    // Each member is read only when present and not null; any other type fails the whole body.
    std::optional<QString> error, message;
    const auto read = [&](QLatin1StringView key, std::optional<QString>& out) {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || value.isNull()) return true;
        if (!value.isString()) return false;
        out = value.toString().trimmed();
        return true;
    };
    if (!read(QLatin1StringView("error"), error) || !read(QLatin1StringView("message"), message)) return std::nullopt;

    std::optional<QString> code;
    if (error && !error->isEmpty()) code = error;
    if (message && !message->isEmpty()) return EdgeRefusal(code, *message, status);
    if (code) return EdgeRefusal(code, *code, status);
    return std::nullopt;
}

}  // namespace velmora
