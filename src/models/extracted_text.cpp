#include "models/extracted_text.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace velmora {
using namespace Qt::StringLiterals;

QString firstCharacters(const QString& text, qsizetype limit) {
    if (text.size() <= limit) return text;  // never more characters than UTF-16 units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype count = 0; count < limit; ++count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) return text;
        end = next;
    }
    return text.left(end);
}

QString lowerPathExtension(const QString& name) {
    const QString last = name.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    if (dot <= 0) return {};
    return last.mid(dot + 1).toLower();
}

namespace TaskFiles {

namespace {
const QStringList textExtensions{u"txt"_s, u"md"_s, u"markdown"_s, u"csv"_s, u"tsv"_s, u"json"_s, u"yml"_s, u"yaml"_s};
}  // namespace

QString tidyExtractedText(const QString& text) {
    static const QRegularExpression blanks(u"[ \\t\\x{00A0}]+"_s);
    static const QRegularExpression lineFeeds(u"\\n{3,}"_s);
    QString tidy = text;
    tidy.replace(blanks, u" "_s);
    tidy.replace(lineFeeds, u"\n\n"_s);
    return firstCharacters(tidy.trimmed(), maxExtractedCharacters);
}

ExtractedText extractText(const QByteArray& data, const QString& fileName) {
    const QString ext = lowerPathExtension(fileName);
    QString text;
    if (ext == "pdf"_L1) {
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        if (document.status() != QPdfDocument::Status::Ready) return {KnowledgeTextStatus::failed, {}};
        QStringList pages;
        for (int page = 0; page < document.pageCount(); ++page) pages.append(document.getAllText(page).text());
        text = pages.join(u'\n');
    } else if (textExtensions.contains(ext)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        text = utf8(data);
        if (utf8.hasError()) text = QString::fromLatin1(data);  // every byte is a Latin-1 character
    } else {
        return {KnowledgeTextStatus::unsupported, {}};
    }
    text = tidyExtractedText(text);
    if (text.isEmpty()) return {KnowledgeTextStatus::empty, {}};
    return {KnowledgeTextStatus::ok, text};
}

}  // namespace TaskFiles
}  // namespace velmora
