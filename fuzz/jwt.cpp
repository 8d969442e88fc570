// The local backend's token check. The first line is a token as a request carries it (bearer
// and apikey); a second line, a JSON object, is signed as claims and must verify as exactly
// those claims until the moment its "exp" names, and never under another secret.
#include <QJsonDocument>
#include <QJsonObject>

#include "fuzz_support.h"
#include "http.h"
#include "jwt.h"

using namespace velmora;
using namespace velmora::devserver;

namespace {
constexpr qint64 kNow = 1'741'165'200;  // the fixed moment, in seconds

Jwt& jwt() {
    static Jwt token = [] {
        Jwt j("fuzz-secret-with-enough-length-for-hs256");
        j.setClock([] { return kNow; });
        return j;
    }();
    return token;
}
}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    // Space around a header's value is no part of it (HTTP's optional white space).
    const auto verified = jwt().verify(QString::fromLatin1(lines[0].trimmed()));
    for (const QByteArray& header : {QByteArray("authorization"), QByteArray("apikey")}) {
        HttpRequest request;
        request.headers.insert(header, header == "apikey" ? lines[0] : "Bearer " + lines[0]);
        const auto role = requestRole(jwt(), request);
        if (std::holds_alternative<RequestRole>(role))
            fuzz::check(std::holds_alternative<QJsonObject>(verified), "a request role comes from a verified token");
    }
    if (lines.size() < 2) return;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(lines[1], &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return;
    const QJsonObject claims = document.object();
    const QString signedToken = jwt().sign(claims);
    const auto back = jwt().verify(signedToken);
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    const bool current = exp.isUndefined() || (exp.isDouble() && exp.toDouble() > double(kNow));
    if (current) {
        fuzz::check(std::holds_alternative<QJsonObject>(back) && std::get<QJsonObject>(back) == claims,
                    "a signed token verifies as its claims", signedToken);
    } else {
        fuzz::check(std::holds_alternative<QString>(back), "an expired token is refused", signedToken);
    }
    Jwt other("another-secret-entirely-of-the-same-length!");
    other.setClock([] { return kNow; });
    fuzz::check(std::holds_alternative<QString>(other.verify(signedToken)), "another secret refuses the token",
                signedToken);
}
