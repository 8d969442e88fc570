#pragma once
// The one error shown to people. Every failure is mapped through AppError::from before it is
// thrown on or reported; screens show userMessage(). EdgeRefusal is the readable refusal an
// edge function sends in the body of a failed call.
#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace velmora {

class AppError : public std::exception {
public:
    enum class Kind { invalidInput, network, decoding, server, unknown, notAuthenticated, notFound, cancelled };

    static AppError invalidInput(QString text);
    static AppError network(std::exception_ptr underlying);
    static AppError decoding(std::exception_ptr underlying);
    // A refusal by the backend; `status` and `code` are the HTTP status and the backend's error
    // code ("23505", "PGRST301") when it gave them.
    static AppError server(QString message, std::optional<int> status = std::nullopt, QString code = {});
    static AppError unknown(std::exception_ptr underlying);
    static AppError notAuthenticated();
    static AppError notFound();
    static AppError cancelled();

    // The mapper: any failure to an AppError, an AppError to itself. Never throws; writes at
    // most one log line (none for cancellations and AppErrors).
    static AppError from(std::exception_ptr error);
    // The same for the exception being handled (inside a catch block).
    static AppError fromCurrent() { return from(std::current_exception()); }

    Kind kind() const { return kind_; }
    bool isCancelled() const { return kind_ == Kind::cancelled; }
    // The payload text of invalidInput and server; empty for the other cases.
    const QString& text() const { return text_; }
    // For server refusals: the HTTP status and the backend's error code, when known.
    const std::optional<int>& status() const { return status_; }
    const QString& code() const { return code_; }
    // The failure behind network, decoding and unknown.
    std::exception_ptr underlying() const { return underlying_; }
    // The readable description of that failure.
    const QString& underlyingDescription() const { return underlyingDescription_; }

    QString userMessage() const;
    const char* what() const noexcept override;  // the user message, UTF-8

private:
    AppError(Kind kind, QString text, std::exception_ptr underlying);

    Kind kind_;
    QString text_;
    std::optional<int> status_;
    QString code_;
    std::exception_ptr underlying_;
    QString underlyingDescription_;
    QByteArray message_;  // userMessage() as UTF-8, for what()
};

class EdgeRefusal : public std::exception {
public:
    EdgeRefusal(std::optional<QString> code, QString message, int status);

    const std::optional<QString>& code() const { return code_; }
    const QString& message() const { return message_; }
    int status() const { return status_; }

    // From a failure: an EdgeRefusal itself, or an edge-function error in its HTTP form whose
    // body holds a refusal; none otherwise.
    static std::optional<EdgeRefusal> fromError(std::exception_ptr error);
    // From the status and raw body of a failed call: {"error": …, "message": …}.
    static std::optional<EdgeRefusal> fromBody(int status, const QByteArray& body);

    const char* what() const noexcept override;

    friend bool operator==(const EdgeRefusal& a, const EdgeRefusal& b) {
        return a.code_ == b.code_ && a.message_ == b.message_ && a.status_ == b.status_;
    }

private:
    std::optional<QString> code_;
    QString message_;
    int status_;
    QByteArray what_;
};

}  // namespace velmora
