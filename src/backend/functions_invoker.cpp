#include "backend/functions_invoker.h"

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

}  // namespace velmora
