#include "capture/natural_language_task.h"

#include <QSet>

#include "capture/regex_cache.h"

namespace velmora::NaturalLanguageTask {
using namespace Qt::StringLiterals;

namespace {
bool isClosingPunctuation(QChar c) {
    static const QString closing = u".,;:!?'\u2019)]}>\""_s;
    return closing.contains(c);
}

QString replaceAll(QString text, const QString& pattern, const QString& with) {
    if (const auto rx = Rx::Cache::regex(pattern)) text.replace(*rx, with);
    return text;
}
}  // namespace

ExtractedURLs extractURLs(const QString& text) {
    if (text.isEmpty()) return {text, {}};
    const auto linkPattern = Rx::Cache::regex(uR"((?:https?://|www\.)[^\s<>()\[\]]+)"_s, QRegularExpression::CaseInsensitiveOption);
    const auto schemePattern = Rx::Cache::regex(u"^https?://"_s, QRegularExpression::CaseInsensitiveOption);

    ExtractedURLs result;
    QSet<QString> seen;
    QString rest;
    qsizetype copiedUpTo = 0;
    auto matches = linkPattern->globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        QString link = match.captured(0);
        qsizetype keep = link.size();
        while (keep > 0 && isClosingPunctuation(link.at(keep - 1))) --keep;
        if (keep == 0) continue;  // nothing but punctuation: stays in the text
        link.truncate(keep);
        rest += QStringView(text).mid(copiedUpTo, match.capturedStart(0) - copiedUpTo);
        copiedUpTo = match.capturedStart(0) + keep;

        link = link.trimmed();
        if (!schemePattern->match(link).hasMatch()) link.prepend(u"https://"_s);
        if (seen.contains(link.toLower())) continue;
        seen.insert(link.toLower());
        result.urls.append(link);
    }
    rest += QStringView(text).mid(copiedUpTo);

    rest = replaceAll(rest, uR"(\s+([.,;:!?]))"_s, u"\\1"_s);
    rest = replaceAll(rest, uR"(\(\s*\))"_s, QString());
    rest = replaceAll(rest, uR"([^\S\n]{2,})"_s, u" "_s);
    result.text = rest.trimmed();
    return result;
}

}  // namespace velmora::NaturalLanguageTask
