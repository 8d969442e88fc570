#include "bridge/widget_bridge.h"

#include <exception>

#include "backend/session_storage.h"
#include "foundation/logging.h"

namespace velmora {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcBridge, "bridge")

WidgetBridge::Credentials WidgetBridge::Credentials::fromJson(const JsonIn& in) {
    return {
        .supabaseURL = in.required<QString>("supabaseURL"_L1),
        .anonKey = in.required<QString>("anonKey"_L1),
        .accessToken = in.required<QString>("accessToken"_L1),
        .expiresAt = in.required<QDateTime>("expiresAt"_L1),
        .userId = in.required<QUuid>("userId"_L1),
    };
}

void WidgetBridge::Credentials::toJson(JsonOut& out) const {
    out.write("supabaseURL"_L1, supabaseURL);
    out.write("anonKey"_L1, anonKey);
    out.write("accessToken"_L1, accessToken);
    out.write("expiresAt"_L1, expiresAt);
    out.write("userId"_L1, userId);
}

WidgetBridge::WidgetBridge(SessionStorage& storage) : storage_(storage) {}

WidgetBridge& WidgetBridge::shared() {
    static KeychainSessionStorage keychain;
    static WidgetBridge bridge(keychain);
    return bridge;
}

QCoro::Task<void> WidgetBridge::write(Credentials credentials) {
    try {
        co_await storage_.save(credentialsKey, encodeJsonBytes(credentials));
    } catch (const std::exception& error) {
        // The credentials themselves are never logged.
        qCWarning(lcBridge) << "could not store the widget credentials:" << error.what();
    }
}

QCoro::Task<void> WidgetBridge::clearCredentials() {
    try {
        co_await storage_.remove(credentialsKey);
    } catch (...) {
    }
}

QCoro::Task<std::optional<WidgetBridge::Credentials>> WidgetBridge::readCredentials() {
    try {
        const std::optional<QByteArray> stored = co_await storage_.load(credentialsKey);
        if (!stored) co_return std::nullopt;
        co_return decodeJsonBytes<Credentials>(*stored);
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace velmora
