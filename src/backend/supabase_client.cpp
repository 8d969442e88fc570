#include "backend/supabase_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace velmora {

SupabaseClient::SupabaseClient(BackendConfig config, std::shared_ptr<HttpTransport> transport)
    : config_(std::move(config)), transport_(std::move(transport)) {}

SupabaseClient::~SupabaseClient() = default;

void SupabaseClient::setAccessTokenProvider(std::shared_ptr<AccessTokenProvider> provider) {
    tokens_ = std::move(provider);
}

QString SupabaseClient::bearerToken() const {
    if (tokens_) {
        QString token = tokens_->accessToken();
        if (!token.isEmpty()) return token;
    }
    return config_.anonKey;
}

QCoro::Task<QString> AccessTokenProvider::freshAccessToken() {
    co_return accessToken();
}

std::optional<QUuid> SupabaseClient::signedInUserId() const {
    const QString token = tokens_ ? tokens_->accessToken() : QString();
    const QStringList parts = token.split(u'.');
    if (token.isEmpty() || parts.size() != 3) return std::nullopt;
    const auto payload = QByteArray::fromBase64Encoding(parts.at(1).toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!payload) return std::nullopt;
    const QUuid id = QUuid::fromString(QJsonDocument::fromJson(*payload).object().value(QStringLiteral("sub")).toString());
    if (id.isNull()) return std::nullopt;
    return id;
}

void SupabaseClient::authorize(HttpRequest& request) const {
    request.setHeader("apikey", config_.anonKey.toUtf8());
    request.setHeader("Authorization", "Bearer " + bearerToken().toUtf8());
}

QCoro::Task<HttpRequest> SupabaseClient::authorized(HttpRequest request) const {
    // Held by value: the provider may be replaced while the refresh runs.
    const std::shared_ptr<AccessTokenProvider> tokens = tokens_;
    QString token;
    if (tokens) token = co_await tokens->freshAccessToken();
    if (token.isEmpty()) token = config_.anonKey;
    request.setHeader("apikey", config_.anonKey.toUtf8());
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    co_return request;
}

QUrl SupabaseClient::endpoint(const QString& path, const QByteArray& encodedQuery) const {
    QUrl url = config_.url;
    QString base = url.path(QUrl::FullyEncoded);
    while (base.endsWith(u'/')) base.chop(1);
    url.setPath(base + path, QUrl::TolerantMode);
    if (!encodedQuery.isEmpty()) url.setQuery(QString::fromLatin1(encodedQuery));
    else url.setQuery(QString());
    return url;
}

PostgrestBuilder SupabaseClient::from(const QString& table) const {
    return PostgrestBuilder(*this, table);
}

PostgrestBuilder SupabaseClient::rpc(const QString& name, const QJsonObject& params) const {
    PostgrestBuilder builder(*this, QStringLiteral("rpc/") + name);
    builder.method_ = "POST";
    builder.isRpc_ = true;
    builder.body_ = QJsonDocument(params).toJson(QJsonDocument::Compact);
    return builder;
}

}  // namespace velmora
