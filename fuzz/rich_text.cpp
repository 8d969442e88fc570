// Rich notes (task notes, project descriptions, knowledge entries). The input is read twice:
// as a stored document (JSON) and as text someone typed.
// - A document gives its blocks, plain text, files and links without fault: headings at levels
//   1 to 3, links and files with an address, the plain text the blocks' texts; and the document
//   sent through its coding (to the backend, into the caches) reads as the same blocks.
// - Typed text becomes a document of one paragraph per line whose plain text is the text's
//   non-empty lines, with every link an http(s) address whose text is in the line; the
//   document survives its coding unchanged. Folded into one line it holds no line break and
//   no blank at either end.
#include <QStringList>

#include "foundation/json_value.h"
#include "fuzz_support.h"
#include "models/blank_text.h"
#include "models/rich_text.h"

using namespace velmora;

namespace {

JSONValue throughCoding(const JSONValue& value) {
    const QByteArray bytes = encodeJsonBytes(value);
    try {
        return decodeJsonBytes<JSONValue>(bytes);
    } catch (const JsonDecodeError& e) {
        fuzz::fail("a document written reads back", QString::fromUtf8(bytes) + u'\n' + QString::fromUtf8(e.what()));
    }
}

QString blocksText(const QList<RichText::Block>& blocks) {
    QStringList lines;
    for (const RichText::Block& block : blocks) {
        QString line;
        for (const RichText::Run& run : block.runs) {
            fuzz::check(!run.text.isEmpty(), "a run holds text");
            line += run.text;
        }
        if (!line.isEmpty()) lines.append(line);
    }
    return lines.join(u'\n').trimmed();
}

void checkStored(const QByteArray& bytes) {
    std::optional<JSONValue> document;
    try {
        document = decodeJsonBytes<JSONValue>(bytes);
    } catch (const JsonDecodeError&) {
        return;
    }
    const QList<RichText::Block> blocks = RichText::blocks(document);
    for (const RichText::Block& block : blocks) {
        fuzz::check(block.depth >= 0, "a block's depth is never negative");
        if (block.kind.kind == RichText::BlockKind::Case::heading)
            fuzz::check(block.kind.level >= 1 && block.kind.level <= 3, "a heading is of level 1 to 3");
        if (block.kind.file) fuzz::check(!block.kind.file->url.isEmpty(), "a file block has an address");
    }
    const QString plain = RichText::plainText(document);
    fuzz::check(plain == blocksText(blocks), "the plain text is the blocks' texts", plain);
    if (const JSONValue::Array* array = document->asArray()) {
        const RichText::FilesAndLinks found = RichText::filesAndLinks(*array);
        for (const RichText::FileRef& file : found.files) fuzz::check(!file.url.isEmpty(), "a file has an address");
        for (const RichText::WrittenLink& link : found.links) fuzz::check(!link.href.isEmpty(), "a link has an address");
    }
    fuzz::check(RichText::blocks(throughCoding(*document)) == blocks, "a document read back gives the same blocks");
}

void checkTyped(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    const std::optional<JSONValue> document = RichText::document(text);
    const QString trimmed = text.trimmed();
    fuzz::check(document.has_value() == !trimmed.isEmpty(), "only blank text makes no document");
    if (document) {
        const QStringList lines = trimmed.split(u'\n');
        const QList<RichText::Block> blocks = RichText::blocks(document);
        fuzz::check(blocks.size() == lines.size(), "one block per line");
        for (qsizetype i = 0; i < blocks.size() && i < lines.size(); ++i) {
            const RichText::Block& block = blocks[i];
            fuzz::check(block.kind.kind == RichText::BlockKind::Case::paragraph && block.depth == 0,
                        "typed lines are top-level paragraphs");
            QString line;
            for (const RichText::Run& run : block.runs) line += run.text;
            fuzz::check(line == lines[i], "a paragraph holds its line", lines[i]);
        }
        QStringList kept = lines;
        kept.removeAll(QString());
        fuzz::check(RichText::plainText(document) == kept.join(u'\n').trimmed(), "the plain text is the typed lines", text);
        for (const RichText::WrittenLink& link : RichText::filesAndLinks(*document->asArray()).links) {
            fuzz::check(link.href.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
                            link.href.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive),
                        "a typed link is a web address", link.href);
            fuzz::check(!link.text.isEmpty() && trimmed.contains(link.text), "a link's text is in the text", link.text);
        }
        fuzz::check(throughCoding(*document) == *document, "a typed document survives its coding");
    }
    const QString single = RichText::singleLine(text);
    for (const QChar c : single) fuzz::check(!isLineBreak(c), "one line holds no line break", single);
    fuzz::check(single.isEmpty() || (!isBlank(single.front()) && !isBlank(single.back())),
                "one line has no blank at either end", single);
}

}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    checkStored(bytes);
    checkTyped(bytes);
}
