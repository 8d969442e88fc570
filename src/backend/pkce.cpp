#include "backend/pkce.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace velmora {
namespace {
QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
}  // namespace

QString pkceChallenge(const QString& verifier) {
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

PkceCodes makePkceCodes() {
    std::array<quint32, 16> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
    PkceCodes codes;
    codes.verifier = base64Url(bytes);
    codes.challenge = pkceChallenge(codes.verifier);
    return codes;
}

QUrl oauthAuthorizeUrl(const QUrl& projectUrl, const QString& provider, const QUrl& redirectTo,
                       const QString& codeChallenge, const QString& scopes) {
    QUrl url = projectUrl;
    QString path = url.path();
    while (path.endsWith(u'/')) path.chop(1);
    url.setPath(path + QStringLiteral("/auth/v1/authorize"));
    // Every value is fully percent-encoded: the redirect address carries its own ':' and '/'.
    const auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QString text = QStringLiteral("provider=") + enc(provider);
    if (!scopes.isEmpty()) text += QStringLiteral("&scopes=") + enc(scopes);
    text += QStringLiteral("&redirect_to=") + enc(redirectTo.toString(QUrl::FullyEncoded));
    text += QStringLiteral("&code_challenge=") + enc(codeChallenge);
    text += QStringLiteral("&code_challenge_method=s256");
    url.setQuery(text, QUrl::StrictMode);
    return url;
}

}  // namespace velmora
