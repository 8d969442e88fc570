#include "models/booking_slug.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include "models/text_folding.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
QString replaceAll(QString text, const QString& pattern, const QString& with) {
    static thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) it = cache.insert(pattern, QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    if (!it->isValid()) return text;
    return text.replace(*it, with);
}

QString withoutTrailingDashes(const QString& text) {
    return replaceAll(text, u"-+$"_s, QString());
}
}  // namespace

QString BookingSlug::normalize(const QString& text) {
    QString slug = foldCaseAndDiacritics(text);
    slug = replaceAll(slug, u"[^a-z0-9-]+"_s, u"-"_s);
    slug = replaceAll(slug, u"-{2,}"_s, u"-"_s);
    slug = replaceAll(slug, u"^-+"_s, QString());
    return slug.left(maxLength);
}

std::optional<QString> BookingSlug::problemFor(const QString& text) {
    const QString slug = withoutTrailingDashes(normalize(text));
    if (slug.isEmpty()) return u"Give the link an address, or it has no page."_s;
    if (slug.size() < minLength) return u"Use at least "_s + QString::number(minLength) + u" characters."_s;
    return std::nullopt;
}

QString BookingSlug::suggestionFrom(const QString& title) {
    static constexpr qsizetype baseLength = 43;
    static const QString alphabet = u"abcdefghijklmnopqrstuvwxyz0123456789"_s;
    QString base = withoutTrailingDashes(normalize(title));
    base = withoutTrailingDashes(normalize(base.left(baseLength)));
    if (base.isEmpty()) base = u"meeting"_s;
    QString tail;
    for (int i = 0; i < 4; ++i) tail += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return base + u'-' + tail;
}

}  // namespace velmora
