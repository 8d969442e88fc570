#pragma once
// The sentence readers' text helpers: the web links of a sentence or of a pasted stretch, a
// link's short label and host, links appended to a description, and the stretches a reader
// recognised blanked out or cut out.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "capture/text_range.h"

namespace velmora::NaturalLanguageTask {

struct ExtractedURLs {
    QString text;      // the text without its links, tidied and trimmed
    QStringList urls;  // in order of first appearance, each once
};

struct PastedURLs {
    QString text;      // the edited text with the pasted stretch's links taken out, tidied
    QStringList urls;  // the links of the pasted stretch
    qint64 offset = 0;  // where the pasted stretch began
};

// Links begin with "http://", "https://" or "www." in any case; closing punctuation after a link
// stays in the text; a link without a scheme is listed with "https://" in front; a link met again
// (compared in lower case) is not listed again but still leaves the text.
ExtractedURLs extractURLs(const QString& text);
// The links of the stretch an edit inserted; none when the edit inserted nothing or no link.
std::optional<PastedURLs> extractPastedURLs(const QString& before, const QString& after);
// "host: last path component" (hyphens and underscores read as blanks), the host alone for an
// empty path; the link unchanged when it does not parse.
QString linkTitle(const QString& link);
// The link's host without a leading "www."; the link as given when it has no host.
QString linkHost(const QString& link);
// The description with the links it lacks appended, one per line; none when both are empty.
std::optional<QString> descriptionWithURLs(const std::optional<QString>& description, const QStringList& urls);
// The text without every occurrence of the link (its trailing punctuation stays); the text
// unchanged when the link is not in it.
QString removeURL(const QString& text, const QString& link);
// Every UTF-16 unit inside the ranges becomes a space; the length never changes.
QString blankOut(const QList<TextRange>& ranges, const QString& text);
// The text without the ranges (their union), white-space runs made one blank, trimmed.
QString cutOut(const QList<TextRange>& ranges, const QString& text);

}  // namespace velmora::NaturalLanguageTask
