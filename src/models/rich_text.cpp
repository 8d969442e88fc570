#include "models/rich_text.h"

#include <QStringList>

#include "models/blank_text.h"
#include "models/project.h"

namespace velmora::RichText {
using namespace Qt::StringLiterals;

namespace {

const JSONValue* member(const JSONValue::Object& object, const QString& key) {
    const auto it = object.constFind(key);
    return it == object.constEnd() ? nullptr : &it.value();
}

void appendRuns(const JSONValue* content, QString& text);

// One inline node: a link reads its content, a text node its text (else its content).
void appendNode(const JSONValue& node, QString& text) {
    const JSONValue::Object* object = node.asObject();
    if (!object) return;
    const JSONValue* type = member(*object, u"type"_s);
    const QString* typeText = type ? type->asString() : nullptr;
    if (typeText && *typeText == "link"_L1) {
        appendRuns(member(*object, u"content"_s), text);
        return;
    }
    const JSONValue* nodeText = member(*object, u"text"_s);
    if (const QString* s = nodeText ? nodeText->asString() : nullptr; s && !s->isEmpty()) {
        text += *s;
        return;
    }
    appendRuns(member(*object, u"content"_s), text);
}

// A content value: a list of nodes, or a plain string; anything else (a table's object) adds nothing.
void appendRuns(const JSONValue* content, QString& text) {
    if (!content) return;
    if (const JSONValue::Array* nodes = content->asArray()) {
        for (const JSONValue& node : *nodes) appendNode(node, text);
    } else if (const QString* s = content->asString()) {
        text += *s;
    }
}

void collectBlocks(const JSONValue::Array& blocks, QStringList& lines) {
    for (const JSONValue& element : blocks) {
        const JSONValue::Object* block = element.asObject();
        if (!block) continue;
        QString line;
        appendRuns(member(*block, u"content"_s), line);
        if (!line.isEmpty()) lines.append(line);
        const JSONValue* children = member(*block, u"children"_s);
        if (const JSONValue::Array* nested = children ? children->asArray() : nullptr) collectBlocks(*nested, lines);
    }
}

}  // namespace

QString plainText(const std::optional<JSONValue>& document) {
    if (!document) return {};
    const JSONValue::Array* blocks = document->asArray();
    if (!blocks) return u""_s;
    QStringList lines;
    collectBlocks(*blocks, lines);
    // QString::trimmed() takes white space and line breaks alike.
    return lines.join(u'\n').trimmed();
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
