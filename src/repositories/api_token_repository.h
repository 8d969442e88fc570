#pragma once
// Personal API tokens for use outside the app. The backend keeps only a digest and a short
// visible prefix of each; the whole text exists only in what minting returns.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

class SupabaseClient;

struct ApiToken {
    QUuid id;
    QString name = QStringLiteral("Token");
    QString tokenPrefix;
    QList<QString> scopes;
    std::optional<QDateTime> lastUsedAt;
    std::optional<QDateTime> expiresAt;
    std::optional<QDateTime> createdAt;

    static ApiToken fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const ApiToken&, const ApiToken&) = default;
};
size_t qHash(const ApiToken& value, size_t seed = 0);

struct MintedApiToken {
    ApiToken token;
    QString plaintext;  // the whole token; shown once, kept nowhere

    friend bool operator==(const MintedApiToken&, const MintedApiToken&) = default;
};
size_t qHash(const MintedApiToken& value, size_t seed = 0);

// Every failure comes back as AppError.
class ApiTokenRepositoring {
public:
    virtual ~ApiTokenRepositoring() = default;
    // The caller's tokens of the workspace that are not revoked (expired ones too), newest first.
    virtual QCoro::Task<QList<ApiToken>> tokens(QUuid workspaceId) = 0;
    // Mints a token named `name` (trimmed; "MCP token" when blank) for the signed-in user.
    virtual QCoro::Task<MintedApiToken> createToken(QUuid workspaceId, QUuid userId, QString name,
                                                    std::optional<QDateTime> expiry) = 0;
    virtual QCoro::Task<void> revokeToken(QUuid tokenId) = 0;
};

class SupabaseApiTokenRepository final : public ApiTokenRepositoring {
public:
    explicit SupabaseApiTokenRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<ApiToken>> tokens(QUuid workspaceId) override;
    QCoro::Task<MintedApiToken> createToken(QUuid workspaceId, QUuid userId, QString name,
                                            std::optional<QDateTime> expiry) override;
    QCoro::Task<void> revokeToken(QUuid tokenId) override;

    static const QString& tokenColumns();
    // "velmora_pat_": every token starts with it.
    static const QString& fixedPrefix();
    // The fixed prefix and the first 8 hexadecimal digits: what the backend keeps visible.
    static qsizetype visiblePrefixLength();
    // A new token's whole text: the fixed prefix and 24 bytes from the system's secure source
    // as 48 lower-case hexadecimal digits.
    static QString mintPlaintext();
    // The SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits.
    static QString tokenHash(const QString& plaintext);

private:
    SupabaseClient& client_;
};

}  // namespace velmora
