#include "backend/functions_invoker.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "backend/backend_errors.h"
#include "backend/supabase_client.h"
#include "backend/supabase_client_provider.h"

namespace velmora {

FunctionsInvoker::FunctionsInvoker(const SupabaseClient& client) : client_(&client) {}

FunctionsInvoker::FunctionsInvoker() : client_(&SupabaseClientProvider::shared()) {}

QCoro::Task<QByteArray> FunctionsInvoker::call(QString name, QByteArray body, CancellationToken cancel) const {
    const FunctionsClient functions = client_->functions();
    QByteArray reply;
    try {
        reply = co_await functions.invoke(name, std::move(body), cancel);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return reply;
}

QCoro::Task<JSONValue> FunctionsInvoker::invoke(const QString& name, const QJsonObject& body) {
    co_return co_await invokeEdgeFunctionDecoding<JSONValue>(name, body);
}

namespace {

// The failing status of a function call behind `error`, if that is what it is.
const FunctionsError* failingStatus(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const FunctionsError& e) {
        return e.kind() == FunctionsError::Kind::http ? &e : nullptr;  // a relay failure has no body of the function's
    } catch (...) {
        return nullptr;
    }
}

// The body's "error" text; none when the body is not a JSON object, "error" is missing or
// null, or it holds anything but text.
std::optional<QString> errorText(const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonValue value = document.object().value(QLatin1StringView("error"));
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

}  // namespace

std::exception_ptr appErrorFromFunctionError(std::exception_ptr error) {
    if (!error) return error;
    std::exception_ptr examined = error;
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        if (e.kind() == AppError::Kind::unknown && e.underlying()) examined = e.underlying();
    } catch (...) {
    }
    const FunctionsError* failure = failingStatus(examined);
    if (!failure) return error;
    const std::optional<QString> text = errorText(failure->body());
    if (!text || text->isEmpty()) return error;
    return std::make_exception_ptr(AppError::server(*text));
}

}  // namespace velmora
