#pragma once
// The sentence reader's link handling: the web links written in a text.
#include <QString>
#include <QStringList>

namespace velmora::NaturalLanguageTask {

struct ExtractedURLs {
    QString text;      // the text without its links, tidied
    QStringList urls;  // in order of appearance, each once (compared without case)
};

// Links begin with "http://", "https://" or "www."; trailing closing punctuation stays in the
// text, a link without a scheme gets "https://".
ExtractedURLs extractURLs(const QString& text);

}  // namespace velmora::NaturalLanguageTask
