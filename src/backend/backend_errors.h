#pragma once
// Failures the backend client reports besides TransportError (http_transport.h).
#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace velmora {

// The REST gateway refused a request and said why (its JSON error body).
class PostgrestError : public std::runtime_error {
public:
    PostgrestError(QString code, QString message, QString details = {}, QString hint = {}, int status = 0);

    const QString& code() const { return code_; }  // "23505", "PGRST116"
    const QString& message() const { return message_; }
    const QString& details() const { return details_; }
    const QString& hint() const { return hint_; }
    int status() const { return status_; }

    // Reads a gateway error body; none when the body is not such an object.
    static std::optional<PostgrestError> fromBody(int status, const QByteArray& body);

private:
    QString code_, message_, details_, hint_;
    int status_;
};

// Any other non-success answer: the status and the raw body.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, QByteArray body);
    int status() const { return status_; }
    const QByteArray& body() const { return body_; }
    // "Status Code: 500" and, when the body is UTF-8 text, " Body: " and that text.
    QString description() const;

private:
    int status_;
    QByteArray body_;
};

// A failed edge-function call: either the function answered with a non-success status (the HTTP
// form, with the raw body), or the relay in front of the functions refused the call.
class FunctionsError : public std::runtime_error {
public:
    enum class Kind { http, relay };
    FunctionsError(Kind kind, int status, QByteArray body);

    static FunctionsError httpError(int status, QByteArray body) { return {Kind::http, status, std::move(body)}; }
    static FunctionsError relayError(int status, QByteArray body) { return {Kind::relay, status, std::move(body)}; }

    Kind kind() const { return kind_; }
    int status() const { return status_; }
    const QByteArray& body() const { return body_; }

private:
    Kind kind_;
    int status_;
    QByteArray body_;
};

// The browser sign-in ended without a callback. Code 1: the user closed the sign-in window.
class WebAuthSessionError : public std::runtime_error {
public:
    static constexpr int canceledLogin = 1;
    static constexpr int presentationContextNotProvided = 2;
    static constexpr int presentationContextInvalid = 3;

    WebAuthSessionError(int code, QString message);
    int code() const { return code_; }
    const QString& message() const { return message_; }

private:
    int code_;
    QString message_;
};

}  // namespace velmora
