#pragma once
// A task's rich note in a QTextDocument, and back to the stored JSON exactly.
//
// Every block the document shows remembers the JSON it was loaded from. Writing back gives an
// untouched block its JSON unchanged; an edited block keeps its id, props, unknown keys and
// colour styles and changes only what the editor can change (text, styles, type, heading
// level, checked, nesting). Blocks the editor cannot edit (tables, files and media, unknown
// types, content that is not inline text) are cards: one object character holding the block's
// whole JSON, children included. Blocks made in the editor get fresh ids. A stored value that
// is not a list of blocks is shown as one card and never written.
#include <QHash>
#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>

#include <optional>

#include "foundation/json_value.h"
#include "tasks/rich_note_format.h"

class QTextCursor;
class QTextDocument;

namespace velmora {

class RichNoteDocument {
public:
    // What the editor shows of one block; equal states mean the block was not edited.
    struct Run {
        QString text;  // line breaks inside a block as "\n"
        int flags = 0;
        std::optional<QString> href;
        int nodeTemplate = 0;
        friend bool operator==(const Run&, const Run&) = default;
    };
    struct BlockState {
        NoteBlockType type = NoteBlockType::paragraph;
        int level = 0;
        bool checked = false;
        QList<Run> runs;
        friend bool operator==(const BlockState&, const BlockState&) = default;
    };

    explicit RichNoteDocument(QTextDocument& document);

    // Replaces the document's content. No document (or null) starts from the fallback text.
    void load(const std::optional<JSONValue>& document, const std::optional<QString>& fallbackText);
    // False when the stored value is not a list of blocks: nothing may be written then.
    bool isWritable() const { return writable_; }

    // The document as it stands, and its plain text (one line per block with text).
    JSONValue toJson() const;
    QString plainText() const;
    struct Snapshot {
        JSONValue document;
        QString plain;
    };
    Snapshot snapshot() const;
    // The document and its plain text when the editor shows something else than at the last
    // call (or the load); none when nothing the note stores has changed.
    std::optional<Snapshot> takeChange();

    // Keeps each block's state until the block changes: only for a document with a layout (an
    // editor's), which reports where it changed.
    void setCachesStates(bool on) { cachesStates_ = on; }

    // The whole JSON of a card, by the key its object character carries.
    const JSONValue* cardJson(int key) const;
    // Adds a block made outside the editor (an uploaded file) as a card after the cursor's
    // block, and puts the cursor after it.
    void insertCard(QTextCursor& cursor, const JSONValue& block);

    // The formats of a block of a type; the look is the highlighter's.
    static QTextBlockFormat blockFormat(NoteBlockType type, int level, bool checked, int depth, int key);
    static QTextCharFormat runFormat(int flags, const std::optional<QString>& href, int nodeTemplate);
    static NoteBlockType typeOf(const QTextBlock& block);
    static bool isCard(const QTextBlock& block);
    static BlockState stateOf(const QTextBlock& block);
    static QString lineText(QString jsonText);  // "\n" as the editor's line separator
    static QString jsonText(QString lineText);

private:
    struct Source {
        JSONValue json;
        BlockState loaded;  // as read back from the document right after loading
        bool card = false;
        QList<int> childKeys;    // the loaded children, in order
        QStringList plainLines;  // a card's text lines
    };
    struct Node {
        int key = 0;  // the source; 0 for a block made here
        BlockState state;
        int depth = 0;
        QTextBlock block;
        bool card = false;
        friend bool operator==(const Node& a, const Node& b) {
            return a.key == b.key && a.depth == b.depth && a.card == b.card && a.state == b.state && a.block == b.block;
        }
    };
    QList<Node> nodes() const;
    Snapshot build(const QList<Node>& nodes) const;
    BlockState cachedState(const QTextBlock& block, int& key, int& indent) const;

    int appendBlock(QTextCursor& cursor, const JSONValue& block, int depth, bool& first);
    int appendCard(QTextCursor& cursor, const JSONValue& json, int depth, bool& first);
    void appendRuns(QTextCursor& cursor, const JSONValue* content, const std::optional<QString>& href);
    int addSource(JSONValue json, bool card);
    JSONValue editedBlock(const Source& source, const BlockState& state, QList<JSONValue> children, bool childrenChanged) const;
    JSONValue newBlock(const QTextBlock& block, const BlockState& state, QList<JSONValue> children) const;
    JSONValue content(const BlockState& state, const JSONValue* original) const;

    QTextDocument& document_;
    QList<Source> sources_;             // key - 1
    QList<JSONValue> nodeTemplates_;    // template - 1
    bool writable_ = true;
    bool cachesStates_ = false;
    QList<Node> taken_;  // what the last change (or the load) showed
};

}  // namespace velmora
