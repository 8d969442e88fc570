#include "capture/sentence_text.h"

#include <QSet>
#include <QUrl>

#include <algorithm>

#include "capture/regex_cache.h"
#include "capture/text_forms.h"

namespace velmora::NaturalLanguageTask {
using namespace Qt::StringLiterals;

namespace {
constexpr auto kCaseInsensitive = QRegularExpression::CaseInsensitiveOption;

std::optional<QRegularExpression> pattern(const QString& text) { return Rx::Cache::regex(text, kCaseInsensitive); }

const QString& linkPattern() {
    static const QString text = uR"re((?:https?://|www\.)[^\s<>()\[\]]+)re"_s;
    return text;
}

QString replaced(QString text, const QString& expression, const QString& with) {
    if (const auto rx = pattern(expression)) text.replace(*rx, with);
    return text;
}

// Space before punctuation goes, brackets holding only white space go, runs of blanks (not line
// feeds) become one.
QString tidy(QString text) {
    text = replaced(std::move(text), uR"re(\s+([.,;:!?]))re"_s, u"\\1"_s);
    text = replaced(std::move(text), uR"re(\(\s*\))re"_s, QString());
    return replaced(std::move(text), uR"re([^\S\n]{2,})re"_s, u" "_s);
}

struct CleanLink {
    QString link;         // the matched text without its trailing punctuation
    QString punctuation;  // what was taken off
};

CleanLink cleaned(const QString& matched) {
    const auto trailing = pattern(uR"re([.,;:!?'"’)\]}>]+$)re"_s);
    if (!trailing) return {matched, {}};
    const QRegularExpressionMatch m = trailing->match(matched);
    if (!m.hasMatch()) return {matched, {}};
    return {matched.left(m.capturedStart()), matched.mid(m.capturedStart(), m.capturedLength())};
}

bool hasScheme(const QString& link) {
    const auto scheme = pattern(uR"re(^https?://)re"_s);
    return scheme && scheme->match(link).hasMatch();
}

// The link as listed: trimmed of spaces, "https://" in front when it has no web scheme.
QString listedLink(const QString& cleanLink) {
    const QString trimmed = trimmedOfSpaces(cleanLink);
    return hasScheme(trimmed) ? trimmed : u"https://"_s + trimmed;
}

QString linkKey(const QString& cleanLink) { return canonicalForm(lowerCased(listedLink(cleanLink))); }
}  // namespace

ExtractedURLs extractURLs(const QString& text) {
    if (text.isEmpty()) return {text, {}};
    ExtractedURLs result;
    QString output;
    qsizetype cursor = 0;
    if (const auto links = pattern(linkPattern())) {
        QSet<QString> seen;
        auto matches = links->globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const CleanLink clean = cleaned(match.captured(0));
            if (clean.link.isEmpty()) continue;  // nothing but punctuation: stays in the text
            const QString link = listedLink(clean.link);
            const QString key = canonicalForm(lowerCased(link));
            if (!seen.contains(key)) {
                seen.insert(key);
                result.urls.append(link);
            }
            output += QStringView(text).mid(cursor, match.capturedStart() - cursor);
            output += clean.punctuation;
            cursor = match.capturedEnd();
        }
    }
    output += QStringView(text).mid(cursor);
    result.text = tidy(std::move(output)).trimmed();
    return result;
}

std::optional<PastedURLs> extractPastedURLs(const QString& before, const QString& after) {
    if (after.size() <= before.size()) return std::nullopt;
    qsizetype prefix = 0;
    while (prefix < before.size() && before[prefix] == after[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const qsizetype stretchEnd = after.size() - suffix;
    if (stretchEnd <= prefix) return std::nullopt;
    const ExtractedURLs extracted = extractURLs(after.mid(prefix, stretchEnd - prefix));
    if (extracted.urls.isEmpty()) return std::nullopt;
    return PastedURLs{
        .text = tidy(after.left(prefix) + extracted.text + after.mid(stretchEnd)),
        .urls = extracted.urls,
        .offset = prefix,
    };
}

QString linkTitle(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid()) return link;
    QString name = url.host().isEmpty() ? link : url.host();
    name.remove(u"www."_s);
    const QStringList pieces = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return name;
    QString last = pieces.last();
    last.replace(u'-', u' ').replace(u'_', u' ');
    return name + u": "_s + last;
}

QString linkHost(const QString& link) {
    const QUrl url(listedLink(link), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return link;
    return replaced(url.host(), uR"re(^www\.)re"_s, QString());
}

std::optional<QString> descriptionWithURLs(const std::optional<QString>& description, const QStringList& urls) {
    const QString base = description.value_or(QString()).trimmed();
    const QString canonicalBase = canonicalForm(base);
    QStringList missing;
    for (const QString& url : urls) {
        if (!canonicalBase.contains(canonicalForm(url))) missing.append(url);
    }
    if (!missing.isEmpty()) {
        const QString joined = missing.join(u'\n');
        return base.isEmpty() ? joined : base + u'\n' + joined;
    }
    if (base.isEmpty()) return std::nullopt;
    return base;
}

QString removeURL(const QString& text, const QString& link) {
    const auto links = pattern(linkPattern());
    if (!links) return text;
    const QString target = linkKey(cleaned(link).link);
    QString output;
    qsizetype cursor = 0;
    bool removed = false;
    auto matches = links->globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const CleanLink clean = cleaned(match.captured(0));
        if (clean.link.isEmpty() || linkKey(clean.link) != target) continue;
        output += QStringView(text).mid(cursor, match.capturedStart() - cursor);
        output += clean.punctuation;
        cursor = match.capturedEnd();
        removed = true;
    }
    if (!removed) return text;
    output += QStringView(text).mid(cursor);
    return tidy(std::move(output)).trimmed();
}

QString blankOut(const QList<TextRange>& ranges, const QString& text) {
    if (ranges.isEmpty()) return text;
    QString result = text;
    const qint64 length = result.size();
    for (const TextRange& range : ranges) {
        for (qint64 i = std::max<qint64>(range.start, 0); i < range.end && i < length; ++i) result[i] = u' ';
    }
    return result;
}

QString cutOut(const QList<TextRange>& ranges, const QString& text) {
    if (ranges.isEmpty()) return text;
    QList<TextRange> sorted = ranges;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
    const qint64 length = text.size();
    QString output;
    qint64 cursor = 0;
    for (const TextRange& range : sorted) {
        const qint64 start = std::min(range.start, length);
        // A range ending before its start cuts nothing rather than repeating the text between.
        const qint64 end = std::max(std::clamp<qint64>(range.end, 0, length), start);
        if (cursor < start) output += QStringView(text).mid(cursor, start - cursor);
        cursor = std::max(cursor, end);
    }
    if (cursor < length) output += QStringView(text).mid(cursor);
    return replaced(std::move(output), uR"re(\s+)re"_s, u" "_s).trimmed();
}

}  // namespace velmora::NaturalLanguageTask
