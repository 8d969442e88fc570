#pragma once
// The text the knowledge base stores with an attached file, so searches find what the file says:
// a PDF's pages or a text file's content, tidied and cut to a size the backend keeps. Pure
// functions, safe on any thread; a large PDF takes a while, so callers on the GUI thread run it
// elsewhere.
#include <QByteArray>
#include <QString>

#include "models/knowledge_attachment.h"

namespace velmora {

// The first `limit` user-perceived characters of `text` (an accented letter written with a
// combining mark counts once).
QString firstCharacters(const QString& text, qsizetype limit);
// The text after the last "." of the last path piece (query included), lower-cased; empty when
// there is none.
QString lowerPathExtension(const QString& name);

namespace TaskFiles {

struct ExtractedText {
    KnowledgeTextStatus status = KnowledgeTextStatus::empty;
    QString text;
    friend bool operator==(const ExtractedText&, const ExtractedText&) = default;
};
inline constexpr qsizetype maxExtractedCharacters = 300'000;
// Plain text of a PDF (its pages in order) or a text file (UTF-8, else Latin-1), tidied;
// `failed` for bytes that do not open as a PDF, `unsupported` for other kinds of file.
ExtractedText extractText(const QByteArray& data, const QString& fileName);
// The tidying step on its own: runs of blanks become one space, three or more line feeds two.
QString tidyExtractedText(const QString& text);

}  // namespace TaskFiles
}  // namespace velmora
