#include "models/guest_email.h"

using namespace Qt::StringLiterals;

namespace velmora {

std::optional<QString> normalizedGuestEmail(const QString& text) {
    QString email = text.trimmed().toLower();
    while (!email.isEmpty() && (email.back() == u',' || email.back() == u';' || email.back() == u'.')) email.chop(1);
    if (email.endsWith(u'@' + QString(aiMemberEmailDomain))) return std::nullopt;
    const QStringList parts = email.split(u'@');
    if (parts.size() != 2) return std::nullopt;
    const QString& local = parts[0];
    const QString& domain = parts[1];
    if (local.isEmpty() || local.startsWith(u'+') || local.startsWith(u'.')) return std::nullopt;
    if (!domain.contains(u'.') || domain.startsWith(u'.')) return std::nullopt;
    if (email.contains(u' ')) return std::nullopt;
    return email;
}

}  // namespace velmora
