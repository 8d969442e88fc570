#include "repositories/api_token_repository.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRandomGenerator>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/clock.h"
#include "foundation/hashing.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// The body of a new token's row; "expires_at" only with an expiry.
struct TokenRow {
    QString name;
    QUuid userId;
    QUuid workspaceId;
    QString tokenHash;
    QString tokenPrefix;
    std::optional<QDateTime> expiresAt;

    void toJson(JsonOut& out) const {
        out.write("name"_L1, name);
        out.write("user_id"_L1, userId);
        out.write("workspace_id"_L1, workspaceId);
        out.write("token_hash"_L1, tokenHash);
        out.write("token_prefix"_L1, tokenPrefix);
        out.writeIfPresent("expires_at"_L1, expiresAt);
    }
};

constexpr int kRandomBytes = 24;

}  // namespace

ApiToken ApiToken::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .name = in.defaulted<QString>("name"_L1, u"Token"_s),
        .tokenPrefix = in.defaulted<QString>("token_prefix"_L1, QString()),
        .scopes = in.defaulted<QList<QString>>("scopes"_L1, {}),
        .lastUsedAt = in.optional<QDateTime>("last_used_at"_L1),
        .expiresAt = in.optional<QDateTime>("expires_at"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
    };
}

void ApiToken::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
    out.write("scopes"_L1, scopes);
    out.write("token_prefix"_L1, tokenPrefix);
    out.writeIfPresent("last_used_at"_L1, lastUsedAt);
    out.writeIfPresent("expires_at"_L1, expiresAt);
    out.writeIfPresent("created_at"_L1, createdAt);
}

size_t qHash(const ApiToken& v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.name)
        .add(v.tokenPrefix)
        .add(v.scopes)
        .add(v.lastUsedAt)
        .add(v.expiresAt)
        .add(v.createdAt)
        .result();
}

size_t qHash(const MintedApiToken& v, size_t seed) {
    return Hasher(seed).add(qHash(v.token)).add(v.plaintext).result();
}

const QString& SupabaseApiTokenRepository::tokenColumns() {
    static const QString columns = u"id, name, token_prefix, scopes, last_used_at, expires_at, created_at"_s;
    return columns;
}

const QString& SupabaseApiTokenRepository::fixedPrefix() {
    static const QString prefix = u"velmora_pat_"_s;
    return prefix;
}

qsizetype SupabaseApiTokenRepository::visiblePrefixLength() {
    static const qsizetype length = fixedPrefix().size() + 8;
    return length;
}

QString SupabaseApiTokenRepository::mintPlaintext() {
    QByteArray bytes(kRandomBytes, Qt::Uninitialized);
    // The system's secure source, or no token at all: there is no weaker fallback.
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return fixedPrefix() + QString::fromLatin1(bytes.toHex());
}

QString SupabaseApiTokenRepository::tokenHash(const QString& plaintext) {
    return QString::fromLatin1(QCryptographicHash::hash(plaintext.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<QList<ApiToken>> SupabaseApiTokenRepository::tokens(QUuid workspaceId) {
    try {
        co_return co_await client_.from(u"api_tokens"_s)
            .select(tokenColumns())
            .eq(u"workspace_id"_s, workspaceId)
            .is(u"revoked_at"_s, nullptr)
            .order(u"created_at"_s, false, false)
            .decode<QList<ApiToken>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<MintedApiToken> SupabaseApiTokenRepository::createToken(QUuid workspaceId, QUuid userId, QString name,
                                                                    std::optional<QDateTime> expiry) {
    try {
        const QString plaintext = mintPlaintext();
        const QString trimmed = name.trimmed();
        const TokenRow row{.name = trimmed.isEmpty() ? u"MCP token"_s : trimmed,
                           .userId = userId,
                           .workspaceId = workspaceId,
                           .tokenHash = tokenHash(plaintext),
                           .tokenPrefix = plaintext.left(visiblePrefixLength()),
                           .expiresAt = expiry};
        const ApiToken stored = co_await client_.from(u"api_tokens"_s)
                                    .insert(bodyOf(row))
                                    .select(tokenColumns())
                                    .single()
                                    .decode<ApiToken>();
        co_return MintedApiToken{.token = stored, .plaintext = plaintext};
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseApiTokenRepository::revokeToken(QUuid tokenId) {
    try {
        const QJsonObject change{{u"revoked_at"_s, formatBackendDate(Clock::system().now())}};
        co_await client_.from(u"api_tokens"_s)
            .update(change)
            .eq(u"id"_s, tokenId)
            .returning(PostgrestBuilder::Returning::representation)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
