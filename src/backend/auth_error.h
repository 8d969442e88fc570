#pragma once
// Failures of the auth client that are not transport failures.
#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace velmora {

class AuthError : public std::runtime_error {
public:
    enum class Kind {
        api,                  // the auth service answered with a non-success status
        sessionMissing,       // the operation needs a signed-in session and there is none
        pkceVerifierMissing,  // a code arrived for a sign-in this client did not start
        callback,             // the provider's redirect carried an error or no code
    };
    AuthError(Kind kind, QString message, int status = 0, QString errorCode = {});

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    int status() const { return status_; }           // HTTP status of an api failure, else 0
    const QString& errorCode() const { return errorCode_; }  // e.g. "invalid_grant"

    // A definite "no" from the auth service about the credentials or tokens sent (a client
    // error other than a timeout or rate limit), as opposed to a passing server problem.
    bool isRefusal() const;

    // Reads the service's error body, in any of the forms it writes.
    static AuthError fromResponse(int status, const QByteArray& body);

private:
    Kind kind_;
    QString message_;
    int status_;
    QString errorCode_;
};

}  // namespace velmora
