#include "models/rich_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "models/blank_text.h"
#include "models/project.h"

namespace velmora::RichText {
using namespace Qt::StringLiterals;

namespace {

const JSONValue* member(const JSONValue::Object& object, const QString& key) {
    const auto it = object.constFind(key);
    return it == object.constEnd() ? nullptr : &it.value();
}

const QString* stringMember(const JSONValue::Object& object, const QString& key) {
    const JSONValue* value = member(object, key);
    return value ? value->asString() : nullptr;
}

const JSONValue::Object* objectMember(const JSONValue::Object& object, const QString& key) {
    const JSONValue* value = member(object, key);
    return value ? value->asObject() : nullptr;
}

const JSONValue::Array* arrayMember(const JSONValue::Object& object, const QString& key) {
    const JSONValue* value = member(object, key);
    return value ? value->asArray() : nullptr;
}

bool isTrue(const JSONValue::Object& object, const QString& key) {
    const JSONValue* value = member(object, key);
    const bool* flag = value ? value->asBool() : nullptr;
    return flag && *flag;
}

Style styleOf(const JSONValue* value) {
    const JSONValue::Object* flags = value ? value->asObject() : nullptr;
    if (!flags) return {};
    return {isTrue(*flags, u"bold"_s), isTrue(*flags, u"italic"_s), isTrue(*flags, u"underline"_s),
            isTrue(*flags, u"strike"_s), isTrue(*flags, u"code"_s)};
}

void appendContentRuns(const JSONValue* content, const std::optional<QString>& href, QList<Run>& runs);

void appendNodeRuns(const JSONValue& node, const std::optional<QString>& href, QList<Run>& runs) {
    const JSONValue::Object* object = node.asObject();
    if (!object) return;
    const QString* type = stringMember(*object, u"type"_s);
    if (type && *type == "link"_L1) {
        const QString* own = stringMember(*object, u"href"_s);
        appendContentRuns(member(*object, u"content"_s), own ? std::optional(*own) : href, runs);
        return;
    }
    if (const QString* text = stringMember(*object, u"text"_s); text && !text->isEmpty()) {
        runs.append({QUuid::createUuid(), *text, styleOf(member(*object, u"styles"_s)), href});
        return;
    }
    appendContentRuns(member(*object, u"content"_s), href, runs);
}

// A list of nodes or a plain string; anything else (a table's object) has no runs.
void appendContentRuns(const JSONValue* content, const std::optional<QString>& href, QList<Run>& runs) {
    if (!content) return;
    if (const JSONValue::Array* nodes = content->asArray()) {
        for (const JSONValue& node : *nodes) appendNodeRuns(node, href, runs);
    } else if (const QString* text = content->asString(); text && !text->isEmpty()) {
        runs.append({QUuid::createUuid(), *text, {}, href});
    }
}

QString runsText(const JSONValue* content) {
    QList<Run> runs;
    appendContentRuns(content, std::nullopt, runs);
    QString text;
    for (const Run& run : runs) text += run.text;
    return text;
}

int headingLevel(const JSONValue::Object& block) {
    const JSONValue::Object* props = objectMember(block, u"props"_s);
    const JSONValue* level = props ? member(*props, u"level"_s) : nullptr;
    const double* number = level ? level->asNumber() : nullptr;
    if (!number || std::isnan(*number)) return 1;
    return static_cast<int>(std::clamp(std::trunc(*number), 1.0, 3.0));
}

std::optional<FileRef> fileOf(const QString& type, const JSONValue::Object& block) {
    if (type != "file"_L1 && type != "image"_L1 && type != "video"_L1 && type != "audio"_L1) return std::nullopt;
    const JSONValue::Object* props = objectMember(block, u"props"_s);
    const QString* url = props ? stringMember(*props, u"url"_s) : nullptr;
    if (!url || url->isEmpty()) return std::nullopt;
    const QString* written = stringMember(*props, u"name"_s);
    const QString name = written && !written->isEmpty() ? *written : TaskFiles::displayName(*url);
    return FileRef{name, *url, TaskFiles::kindForBlock(type, name)};
}

BlockKind kindOf(const JSONValue::Object& block) {
    const QString* typeText = stringMember(block, u"type"_s);
    if (!typeText) return BlockKind::plain(BlockKind::Case::unknown);
    const QString& type = *typeText;
    if (type == "paragraph"_L1) return BlockKind::plain(BlockKind::Case::paragraph);
    if (type == "heading"_L1) return BlockKind::heading(headingLevel(block));
    if (type == "bulletListItem"_L1) return BlockKind::plain(BlockKind::Case::bullet);
    if (type == "numberedListItem"_L1) return BlockKind::plain(BlockKind::Case::numbered);
    if (type == "checkListItem"_L1) {
        const JSONValue::Object* props = objectMember(block, u"props"_s);
        return BlockKind::check(props && isTrue(*props, u"checked"_s));
    }
    if (type == "quote"_L1) return BlockKind::plain(BlockKind::Case::quote);
    if (type == "codeBlock"_L1) return BlockKind::plain(BlockKind::Case::code);
    if (auto file = fileOf(type, block)) return BlockKind::forFile(std::move(*file));
    return BlockKind::plain(BlockKind::Case::unknown);
}

void collectBlocks(const JSONValue::Array& array, int depth, QList<Block>& out) {
    for (const JSONValue& element : array) {
        const JSONValue::Object* block = element.asObject();
        if (!block) continue;
        QList<Run> runs;
        appendContentRuns(member(*block, u"content"_s), std::nullopt, runs);
        out.append({QUuid::createUuid(), kindOf(*block), std::move(runs), depth});
        if (const JSONValue::Array* children = arrayMember(*block, u"children"_s)) collectBlocks(*children, depth + 1, out);
    }
}

void collectLinks(const JSONValue* content, QList<WrittenLink>& links) {
    const JSONValue::Array* nodes = content ? content->asArray() : nullptr;
    if (!nodes) return;
    for (const JSONValue& node : *nodes) {
        const JSONValue::Object* object = node.asObject();
        if (!object) continue;
        const QString* type = stringMember(*object, u"type"_s);
        const QString* href = stringMember(*object, u"href"_s);
        if (type && *type == "link"_L1 && href && !href->isEmpty()) {
            links.append({*href, runsText(member(*object, u"content"_s))});
            continue;
        }
        collectLinks(member(*object, u"content"_s), links);
    }
}

void walk(const JSONValue::Array& array, FilesAndLinks& out) {
    for (const JSONValue& element : array) {
        const JSONValue::Object* block = element.asObject();
        if (!block) continue;
        const BlockKind kind = kindOf(*block);
        if (kind.file) out.files.append(*kind.file);
        const JSONValue* content = member(*block, u"content"_s);
        if (content && content->asArray()) {
            collectLinks(content, out.links);
        } else if (const JSONValue::Object* table = content ? content->asObject() : nullptr) {
            const JSONValue::Array* rows = arrayMember(*table, u"rows"_s);
            for (const JSONValue& row : rows ? *rows : JSONValue::Array()) {
                const JSONValue::Object* rowObject = row.asObject();
                const JSONValue::Array* cells = rowObject ? arrayMember(*rowObject, u"cells"_s) : nullptr;
                for (const JSONValue& cell : cells ? *cells : JSONValue::Array()) {
                    const JSONValue::Object* cellObject = cell.asObject();
                    collectLinks(cellObject ? member(*cellObject, u"content"_s) : &cell, out.links);
                }
            }
        }
        if (const JSONValue::Array* children = arrayMember(*block, u"children"_s)) walk(*children, out);
    }
}

}  // namespace

QList<Block> blocks(const std::optional<JSONValue>& document) {
    QList<Block> out;
    if (const JSONValue::Array* array = document ? document->asArray() : nullptr) collectBlocks(*array, 0, out);
    return out;
}

QString plainText(const std::optional<JSONValue>& document) {
    if (!document) return {};
    QStringList lines;
    for (const Block& block : blocks(document)) {
        QString line;
        for (const Run& run : block.runs) line += run.text;
        if (!line.isEmpty()) lines.append(line);
    }
    // QString::trimmed() takes white space and line breaks alike.
    return lines.join(u'\n').trimmed();
}

FilesAndLinks filesAndLinks(const JSONValue::Array& blocks) {
    FilesAndLinks out;
    walk(blocks, out);
    return out;
}

JSONValue textNode(const QString& text) {
    return JSONValue::object({{u"type"_s, JSONValue::string(u"text"_s)},
                              {u"text"_s, JSONValue::string(text)},
                              {u"styles"_s, JSONValue::object({})}});
}

JSONValue::Array inlineContent(const QString& line) {
    JSONValue::Array nodes;
    if (line.isEmpty()) return nodes;
    static const QRegularExpression address(uR"((?:https?://|www\.)[^\s<>()\[\]]+)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trailing(uR"([.,;:!?'"’)\]}>]+$)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(u"^https?://"_s, QRegularExpression::CaseInsensitiveOption);
    qsizetype cursor = 0;
    for (auto it = address.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString text = match.captured(0);
        text.remove(trailing);
        if (text.isEmpty()) continue;
        if (cursor < match.capturedStart()) nodes.append(textNode(line.mid(cursor, match.capturedStart() - cursor)));
        const QString href = scheme.match(text).hasMatch() ? text : u"https://"_s + text;
        nodes.append(JSONValue::object({{u"type"_s, JSONValue::string(u"link"_s)},
                                        {u"href"_s, JSONValue::string(href)},
                                        {u"content"_s, JSONValue::array({textNode(text)})}}));
        cursor = match.capturedStart() + text.size();
    }
    if (cursor < line.size()) nodes.append(textNode(line.mid(cursor)));
    return nodes;
}

std::optional<JSONValue> document(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    JSONValue::Array paragraphs;
    for (const QString& line : trimmed.split(u'\n'))
        paragraphs.append(JSONValue::object(
            {{u"type"_s, JSONValue::string(u"paragraph"_s)}, {u"content"_s, JSONValue::array(inlineContent(line))}}));
    return JSONValue::array(std::move(paragraphs));
}

QString briefText(const Project& project) {
    const QString plain = project.description.value_or(QString()).trimmed();
    if (!plain.isEmpty()) return plain;
    return plainText(project.descriptionRich).trimmed();
}

QString singleLine(const QString& text) {
    QStringList pieces;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && !isLineBreak(text.at(i))) continue;
        const QString piece = trimBlanks(text.mid(start, i - start));
        if (!piece.isEmpty()) pieces.append(piece);
        // A carriage return and a line feed are one break.
        if (i + 1 < size && text.at(i) == u'\r' && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    return pieces.join(u' ');
}

}  // namespace velmora::RichText
