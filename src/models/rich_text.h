#pragma once
// Rich-text block documents (task notes, project descriptions, knowledge entries) as the
// backend stores them: a JSON array of blocks whose inline content is a list of text and link
// nodes, nested blocks under "children". The app reads them as styled blocks, as plain text and
// for their files and links, and writes them only from typed plain text. Only the keys read here
// matter; a key of the wrong JSON type counts as absent. Pure functions; they never fail.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

#include "foundation/json_value.h"
#include "models/task_file_kind.h"

namespace velmora {

struct Project;

namespace RichText {

struct Style {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool code = false;
    friend bool operator==(const Style&, const Style&) = default;
};

// Ids are fresh on every read and take no part in equality.
struct Run {
    QUuid id;
    QString text;
    Style style;
    std::optional<QString> href;  // the link the run sits in
    friend bool operator==(const Run& a, const Run& b) {
        return a.text == b.text && a.style == b.style && a.href == b.href;
    }
};

struct FileRef {
    QString name;
    QString url;  // as the document writes it
    TaskFiles::Kind kind = TaskFiles::Kind::file;
    friend bool operator==(const FileRef&, const FileRef&) = default;
};

struct BlockKind {
    enum class Case { heading, check, file, paragraph, bullet, numbered, quote, code, unknown };
    Case kind = Case::unknown;
    int level = 0;      // heading: 1 to 3
    bool done = false;  // check
    std::optional<FileRef> file;

    static BlockKind heading(int level) { return {Case::heading, level, false, std::nullopt}; }
    static BlockKind check(bool done) { return {Case::check, 0, done, std::nullopt}; }
    static BlockKind forFile(FileRef file) { return {Case::file, 0, false, std::move(file)}; }
    static BlockKind plain(Case kind) { return {kind, 0, false, std::nullopt}; }
    friend bool operator==(const BlockKind&, const BlockKind&) = default;
};

struct Block {
    QUuid id;
    BlockKind kind;
    QList<Run> runs;
    int depth = 0;  // 0 at the top, one more per level of "children"
    friend bool operator==(const Block& a, const Block& b) {
        return a.kind == b.kind && a.runs == b.runs && a.depth == b.depth;
    }
};

struct WrittenLink {
    QString href;
    QString text;  // the text of the runs that carry it
    friend bool operator==(const WrittenLink&, const WrittenLink&) = default;
};

struct FilesAndLinks {
    QList<FileRef> files;
    QList<WrittenLink> links;
};

// Every block in pre-order (a block, its children, then its next sibling); none for anything
// that is not an array.
QList<Block> blocks(const std::optional<JSONValue>& document);

// The file blocks and the links (also those in table cells), in document order; the same
// address may come twice.
FilesAndLinks filesAndLinks(const JSONValue::Array& blocks);

// Typed text as a document: one paragraph per line, web addresses as links; none for blank text.
std::optional<JSONValue> document(const std::optional<QString>& text);
// One line's text and link nodes ("www." addresses get "https://"; trailing punctuation stays text).
JSONValue::Array inlineContent(const QString& line);
// {"type": "text", "text": …, "styles": {}}.
JSONValue textNode(const QString& text);

// The texts of the document's blocks, in pre-order, one line per block that holds text, trimmed
// of white space and line breaks at both ends; "" for anything that is not a list of blocks.
QString plainText(const std::optional<JSONValue>& document);

// A project's brief: its plain description when that keeps a character after trimming, else
// the plain text of its rich description; trimmed, line breaks inside kept.
QString briefText(const Project& project);

// The text folded into one line: its lines, each trimmed of blanks, the empty ones dropped,
// joined with one space.
QString singleLine(const QString& text);

}  // namespace RichText
}  // namespace velmora
