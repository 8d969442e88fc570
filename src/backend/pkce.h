#pragma once
// Proof Key for Code Exchange: the verifier stays in the app, only its SHA-256 challenge goes
// into the authorize address, so an intercepted redirect code is useless on its own.
#include <QString>
#include <QUrl>

namespace velmora {

struct PkceCodes {
    QString verifier;   // 86 characters of base64url text from 64 random bytes
    QString challenge;  // base64url(SHA-256(verifier)), no padding
};

// A fresh verifier from the system's random source and its challenge.
PkceCodes makePkceCodes();
// The challenge of a given verifier (the "s256" method).
QString pkceChallenge(const QString& verifier);

// The address that starts an OAuth sign-in with `provider` on the auth service at `authBase`
// (the project URL); the provider sends the browser back to `redirectTo` with `code=`.
QUrl oauthAuthorizeUrl(const QUrl& projectUrl, const QString& provider, const QUrl& redirectTo,
                       const QString& codeChallenge, const QString& scopes = {});

}  // namespace velmora
