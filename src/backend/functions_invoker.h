#pragma once
// The program's way of calling edge functions: bodies encoded with whole-second dates, replies
// decoded with the shared decoder, every failure thrown as AppError.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <exception>

#include <qcoro/qcorotask.h>

#include "backend/app_error.h"
#include "foundation/cancellation.h"
#include "foundation/json_coding.h"
#include "foundation/json_value.h"

namespace velmora {

class SupabaseClient;

// How the meeting-booking service and the voice assistant hold their function caller.
class MeetingFunctionInvoking {
public:
    virtual ~MeetingFunctionInvoking() = default;
    virtual QCoro::Task<JSONValue> invoke(const QString& name, const QJsonObject& body) = 0;
};

class FunctionsInvoker : public MeetingFunctionInvoking {
public:
    explicit FunctionsInvoker(const SupabaseClient& client);
    FunctionsInvoker();  // on SupabaseClientProvider::shared()

    const SupabaseClient& client() const { return *client_; }

    // Call bodies: JSON with dates as 2025-03-01T09:30:00Z and the keys as the body names them.
    template <class Body>
    static QByteArray encodeBody(const Body& body) {
        return encodeJsonBytes(body, JsonEncodeOptions{JsonDateStyle::WholeSeconds});
    }

    // Calls the function and ignores its reply.
    template <class Body>
    QCoro::Task<void> invokeEdgeFunction(QString name, const Body& body, CancellationToken cancel = {}) const {
        QByteArray encoded = encodeForCall(body);
        co_await call(std::move(name), std::move(encoded), std::move(cancel));
    }

    // Calls the function and decodes its reply as Reply.
    template <class Reply, class Body>
    QCoro::Task<Reply> invokeEdgeFunctionDecoding(QString name, const Body& body, CancellationToken cancel = {}) const {
        QByteArray encoded = encodeForCall(body);
        const QByteArray reply = co_await call(std::move(name), std::move(encoded), std::move(cancel));
        try {
            co_return decodeJsonBytes<Reply>(reply);
        } catch (...) {
            throw AppError::fromCurrent();
        }
    }

    QCoro::Task<JSONValue> invoke(const QString& name, const QJsonObject& body) override;

    // Sends an encoded body; the reply body on success, AppError otherwise.
    QCoro::Task<QByteArray> call(QString name, QByteArray body, CancellationToken cancel = {}) const;

private:
    // The encoded body, or the encoding's failure as AppError.
    template <class Body>
    static QByteArray encodeForCall(const Body& body) {
        try {
            return encodeBody(body);
        } catch (...) {
            throw AppError::fromCurrent();
        }
    }

    const SupabaseClient* client_;
};

// For callers that show a function's own words: a failing status of a function call, bare or
// wrapped once in AppError::unknown, whose body is a JSON object with a non-empty "error" text
// becomes AppError::server with that text as it came (untrimmed, whatever the status). Every
// other error comes back as given, the wrapper included. Never throws.
//   catch (...) { std::rethrow_exception(appErrorFromFunctionError(std::current_exception())); }
std::exception_ptr appErrorFromFunctionError(std::exception_ptr error);

}  // namespace velmora
