#include "capture/member_nicknames.h"

#include <QRegularExpression>

#include "capture/text_forms.h"

namespace velmora::MemberNicknames {
using namespace Qt::StringLiterals;

namespace {

bool anyWordStartsWith(const QString& folded, const QString& query) {
    const QStringList words = folded.split(u' ', Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return word.startsWith(query); });
}

}  // namespace

QList<MemberLite> matching(const QList<MemberLite>& members, const QString& query) {
    const QString q = foldedKey(trimmedOfSpaces(query));
    QList<MemberLite> out;
    for (const MemberLite& member : members) {
        if (out.size() >= kMatchLimit) break;
        bool matches = q.isEmpty();
        QStringList names;
        if (member.fullName) names.append(foldedKey(*member.fullName));
        if (member.nickname) names.append(foldedKey(*member.nickname));
        if (!matches)
            matches = std::any_of(names.begin(), names.end(), [&](const QString& name) { return name.startsWith(q); });
        if (!matches)
            matches = std::any_of(names.begin(), names.end(), [&](const QString& name) { return anyWordStartsWith(name, q); });
        if (!matches) matches = member.email.toLower().startsWith(q);
        if (matches) out.append(member);
    }
    return out;
}

QString mentionName(const MemberLite& member) {
    const QString nickname = trimmedOfSpaces(member.nickname.value_or(QString()));
    if (!nickname.isEmpty()) return nickname;
    const QString fullName = trimmedOfSpaces(member.fullName.value_or(QString()));
    if (!fullName.isEmpty()) return fullName;
    const QStringList parts = member.email.split(u'@', Qt::SkipEmptyParts);
    const QString local = parts.isEmpty() ? member.email : parts.first();
    static const QRegularExpression separators(u"[._+\\-]"_s);
    return local.split(separators, Qt::SkipEmptyParts).join(u' ');
}

}  // namespace velmora::MemberNicknames
