#pragma once
// Blanks are Unicode white space that is not a line break: the space, the tab, the no-break
// space, the ideographic space and the other space separators. Texts the user typed are trimmed
// of blanks where a line break at an end is content.
#include <QChar>
#include <QString>

namespace velmora {

// The Unicode line breaks: LF, VT, FF, CR, NEL, the line and the paragraph separator.
bool isLineBreak(QChar c);
bool isBlank(QChar c);
// `text` without blanks at either end; line breaks there stay.
QString trimBlanks(const QString& text);

}  // namespace velmora
