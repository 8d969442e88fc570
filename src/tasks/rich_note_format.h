#pragma once
// What the note editor and the read-only rich text view share: the kinds of block the editor
// edits, the properties it keeps in a QTextDocument's formats, list numbering and which links
// may be opened at all.
#include <QHash>
#include <QString>
#include <QTextFormat>
#include <QUrl>

#include <optional>

#include "models/task_file_kind.h"

namespace velmora {

// The block types the editor edits in place. Everything else is a card: shown, kept whole,
// never changed.
enum class NoteBlockType { paragraph, heading, bullet, numbered, check, quote, code, card };

namespace NoteBlockTypes {
// "paragraph", "heading", "bulletListItem"… ; none for a card.
QString name(NoteBlockType type);
std::optional<NoteBlockType> editable(const QString& name);
bool isListLike(NoteBlockType type);  // drawn with a marker in front
}  // namespace NoteBlockTypes

// Where the editor keeps a block's meaning inside the text document. The look (fonts, colours)
// is never stored in the document: the editor's highlighter draws it from these, so a change
// of appearance repaints without touching the document or its undo history.
namespace NoteFormat {
enum Property : int {
    blockType = QTextFormat::UserProperty + 1,  // NoteBlockType, on the block format
    blockKey,                                   // the loaded block this one came from; 0 for new
    headingLevel,
    checked,
    styleFlags = QTextFormat::UserProperty + 20,  // Flag bits, on a character format
    nodeTemplate,                                 // the loaded text node whose extra keys a run keeps
    cardKey,                                      // on a card's object character
};
enum Flag : int { bold = 1, italic = 2, underline = 4, strike = 8, code = 16 };
inline constexpr int cardObjectType = QTextFormat::UserObject + 1;
inline constexpr double indentWidth = 24;  // one level of nesting
inline constexpr double markerRoom = 22;   // room left of a list item's text for its marker
inline constexpr double quoteRoom = 14;
}  // namespace NoteFormat

// One counter per depth: a numbered item continues its depth's count; anything else at that
// depth restarts it. Deeper and shallower counts are left alone.
class ListNumbering {
public:
    std::optional<int> next(bool numbered, int depth);

private:
    QHash<int, int> counts_;
};

// The address a note link opens: web and mail addresses only. File links (and anything not
// readable as an absolute address) open nothing.
std::optional<QUrl> openableLink(const QString& href);

// "PDF", "Image", "Spreadsheet", "Document", "Video", "Audio", "File", "Link".
QString fileKindLabel(TaskFiles::Kind kind);

}  // namespace velmora
