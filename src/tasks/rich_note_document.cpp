#include "tasks/rich_note_document.h"

#include <QAbstractTextDocumentLayout>
#include <QSet>
#include <QTextBlockUserData>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "foundation/uuid_source.h"
#include "foundation/uuid_text.h"
#include "models/rich_text.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

const QString typeKey = u"type"_s;
const QString textKey = u"text"_s;
const QString stylesKey = u"styles"_s;
const QString contentKey = u"content"_s;
const QString childrenKey = u"children"_s;
const QString propsKey = u"props"_s;
const QString hrefKey = u"href"_s;
const QString idKey = u"id"_s;
const QString levelKey = u"level"_s;
const QString checkedKey = u"checked"_s;

constexpr std::array<std::pair<NoteFormat::Flag, const char16_t*>, 5> flagKeys{{
    {NoteFormat::bold, u"bold"},
    {NoteFormat::italic, u"italic"},
    {NoteFormat::underline, u"underline"},
    {NoteFormat::strike, u"strike"},
    {NoteFormat::code, u"code"},
}};

bool isFlagKey(const QString& key) {
    return std::any_of(flagKeys.begin(), flagKeys.end(), [&](const auto& f) { return key == QStringView(f.second); });
}

const JSONValue* member(const JSONValue::Object& object, const QString& key) {
    const auto it = object.constFind(key);
    return it == object.constEnd() ? nullptr : &it.value();
}

const QString* stringMember(const JSONValue::Object& object, const QString& key) {
    const JSONValue* value = member(object, key);
    return value ? value->asString() : nullptr;
}

int flagsOf(const JSONValue* styles) {
    const JSONValue::Object* object = styles ? styles->asObject() : nullptr;
    if (!object) return 0;
    int flags = 0;
    for (const auto& [flag, key] : flagKeys) {
        const JSONValue* value = member(*object, QString::fromUtf16(key));
        const bool* on = value ? value->asBool() : nullptr;
        if (on && *on) flags |= flag;
    }
    return flags;
}

// A text node that regenerating from its text and flags alone would not give back.
bool needsTemplate(const JSONValue::Object& node) {
    const JSONValue* styles = member(node, stylesKey);
    if (!styles || !styles->asObject()) return true;
    for (auto it = node.constBegin(); it != node.constEnd(); ++it)
        if (it.key() != typeKey && it.key() != textKey && it.key() != stylesKey) return true;
    const JSONValue::Object& flags = *styles->asObject();
    for (auto it = flags.constBegin(); it != flags.constEnd(); ++it) {
        const bool* on = it.value().asBool();
        if (!isFlagKey(it.key()) || !on || !*on) return true;
    }
    return false;
}

bool isTextNode(const JSONValue& node) {
    const JSONValue::Object* object = node.asObject();
    if (!object) return false;
    const QString* type = stringMember(*object, typeKey);
    if (!type || *type != "text"_L1 || !stringMember(*object, textKey)) return false;
    const JSONValue* styles = member(*object, stylesKey);
    return !styles || styles->asObject();
}

// Inline content the editor can show and write back: text, or text and links to text.
bool isInline(const JSONValue* content) {
    if (!content || content->isNull() || content->asString()) return true;
    const JSONValue::Array* nodes = content->asArray();
    if (!nodes) return false;
    for (const JSONValue& node : *nodes) {
        if (isTextNode(node)) continue;
        const JSONValue::Object* object = node.asObject();
        const QString* type = object ? stringMember(*object, typeKey) : nullptr;
        if (!type || *type != "link"_L1 || !stringMember(*object, hrefKey)) return false;
        const JSONValue* inner = member(*object, contentKey);
        if (!inner || inner->asString()) continue;
        const JSONValue::Array* texts = inner->asArray();
        if (!texts || !std::all_of(texts->begin(), texts->end(), isTextNode)) return false;
    }
    return true;
}

bool childrenAreBlocks(const JSONValue* children) {
    if (!children || children->isNull()) return true;
    const JSONValue::Array* list = children->asArray();
    return list && std::all_of(list->begin(), list->end(), [](const JSONValue& c) { return c.asObject() != nullptr; });
}

int headingLevel(const JSONValue::Object& block) {
    const JSONValue* props = member(block, propsKey);
    const JSONValue* level = props && props->asObject() ? member(*props->asObject(), levelKey) : nullptr;
    const double* number = level ? level->asNumber() : nullptr;
    if (!number || std::isnan(*number)) return 1;
    return static_cast<int>(std::clamp(std::trunc(*number), 1.0, 3.0));
}

bool isChecked(const JSONValue::Object& block) {
    const JSONValue* props = member(block, propsKey);
    const JSONValue* checked = props && props->asObject() ? member(*props->asObject(), checkedKey) : nullptr;
    const bool* on = checked ? checked->asBool() : nullptr;
    return on && *on;
}

// What the document keeps beside a block: the fresh id of a block made in the editor (so every
// later save of it writes the same one) and the block's state as last read, dropped whenever
// the block changes, so a keystroke reads one block and not the whole note.
class NoteBlockData : public QTextBlockUserData {
public:
    QString id;
    std::optional<RichNoteDocument::BlockState> state;
    int key = 0;
    int indent = 0;
};

QString freshId() { return uuidLower(UuidSource::system().next()); }

NoteBlockData& dataOf(QTextBlock block) {
    if (auto* data = static_cast<NoteBlockData*>(block.userData())) return *data;
    auto* data = new NoteBlockData;
    block.setUserData(data);
    return *data;
}

QString idFor(const QTextBlock& block) {
    NoteBlockData& data = dataOf(block);
    if (data.id.isEmpty()) data.id = freshId();
    return data.id;
}

}  // namespace

RichNoteDocument::RichNoteDocument(QTextDocument& document) : document_(document) {
    document_.setIndentWidth(NoteFormat::indentWidth);
    QObject::connect(&document_, &QTextDocument::contentsChange, &document_, [this](int position, int, int added) {
        const QTextBlock last = document_.findBlock(position + added);
        for (QTextBlock block = document_.findBlock(position); block.isValid(); block = block.next()) {
            if (auto* data = static_cast<NoteBlockData*>(block.userData())) data->state.reset();
            if (block == last) break;
        }
    });
}

RichNoteDocument::BlockState RichNoteDocument::cachedState(const QTextBlock& block, int& key, int& indent) const {
    const auto read = [&] {
        const QTextBlockFormat format = block.blockFormat();
        key = format.intProperty(NoteFormat::blockKey);
        indent = format.indent();
        return stateOf(block);
    };
    // A document says where it changed only once it has a layout; without one, read afresh.
    if (!cachesStates_) return read();
    NoteBlockData& data = dataOf(block);
    if (!data.state) {
        data.state = read();
        data.key = key;
        data.indent = indent;
    }
    key = data.key;
    indent = data.indent;
    return *data.state;
}

QString RichNoteDocument::lineText(QString jsonText) {
    jsonText.replace(u'\n', QChar::LineSeparator);
    jsonText.replace(u'\r', QChar::LineSeparator);
    return jsonText;
}

QString RichNoteDocument::jsonText(QString lineText) {
    lineText.replace(QChar::LineSeparator, u'\n');
    lineText.remove(QChar::ObjectReplacementCharacter);
    return lineText;
}

QTextBlockFormat RichNoteDocument::blockFormat(NoteBlockType type, int level, bool checked, int depth, int key) {
    QTextBlockFormat format;
    format.setProperty(NoteFormat::blockType, static_cast<int>(type));
    if (key) format.setProperty(NoteFormat::blockKey, key);
    if (type == NoteBlockType::heading) format.setProperty(NoteFormat::headingLevel, level);
    if (type == NoteBlockType::check) format.setProperty(NoteFormat::checked, checked);
    format.setIndent(std::max(depth, 0));
    switch (type) {
    case NoteBlockType::heading:
        format.setTopMargin(level == 1 ? 14 : 10);
        format.setBottomMargin(4);
        break;
    case NoteBlockType::bullet:
    case NoteBlockType::numbered:
    case NoteBlockType::check:
        format.setLeftMargin(NoteFormat::markerRoom);
        format.setTopMargin(2);
        format.setBottomMargin(2);
        break;
    case NoteBlockType::quote:
        format.setLeftMargin(NoteFormat::quoteRoom);
        format.setTopMargin(4);
        format.setBottomMargin(4);
        break;
    case NoteBlockType::code:
        format.setLeftMargin(10);
        format.setRightMargin(10);
        format.setTopMargin(10);
        format.setBottomMargin(10);
        break;
    case NoteBlockType::card:
        format.setTopMargin(4);
        format.setBottomMargin(4);
        break;
    case NoteBlockType::paragraph:
        format.setTopMargin(3);
        format.setBottomMargin(3);
        break;
    }
    return format;
}

QTextCharFormat RichNoteDocument::runFormat(int flags, const std::optional<QString>& href, int nodeTemplate) {
    QTextCharFormat format;
    if (flags) format.setProperty(NoteFormat::styleFlags, flags);
    if (href) {
        format.setAnchor(true);
        format.setAnchorHref(*href);
    }
    if (nodeTemplate) format.setProperty(NoteFormat::nodeTemplate, nodeTemplate);
    return format;
}

NoteBlockType RichNoteDocument::typeOf(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    if (!format.hasProperty(NoteFormat::blockType)) return NoteBlockType::paragraph;
    const int raw = format.intProperty(NoteFormat::blockType);
    if (raw < 0 || raw > static_cast<int>(NoteBlockType::card)) return NoteBlockType::paragraph;
    return static_cast<NoteBlockType>(raw);
}

bool RichNoteDocument::isCard(const QTextBlock& block) { return typeOf(block) == NoteBlockType::card; }

RichNoteDocument::BlockState RichNoteDocument::stateOf(const QTextBlock& block) {
    BlockState state;
    const QTextBlockFormat format = block.blockFormat();
    state.type = typeOf(block);
    if (state.type == NoteBlockType::heading) state.level = std::clamp(format.intProperty(NoteFormat::headingLevel), 1, 3);
    if (state.type == NoteBlockType::check) state.checked = format.boolProperty(NoteFormat::checked);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat chars = fragment.charFormat();
        if (chars.objectType() == NoteFormat::cardObjectType) continue;
        Run run{jsonText(fragment.text()), chars.intProperty(NoteFormat::styleFlags),
                chars.isAnchor() ? std::optional(chars.anchorHref()) : std::nullopt,
                chars.intProperty(NoteFormat::nodeTemplate)};
        if (run.text.isEmpty()) continue;
        if (!state.runs.isEmpty()) {
            Run& last = state.runs.last();
            if (last.flags == run.flags && last.href == run.href && last.nodeTemplate == run.nodeTemplate) {
                last.text += run.text;
                continue;
            }
        }
        state.runs.append(std::move(run));
    }
    return state;
}

int RichNoteDocument::addSource(JSONValue json, bool card) {
    sources_.append({std::move(json), {}, card});
    return static_cast<int>(sources_.size());
}

void RichNoteDocument::load(const std::optional<JSONValue>& document, const std::optional<QString>& fallbackText) {
    sources_.clear();
    nodeTemplates_.clear();
    writable_ = true;
    document_.setUndoRedoEnabled(false);
    document_.clear();
    document_.setIndentWidth(NoteFormat::indentWidth);
    QTextCursor cursor(&document_);
    // One edit: the layout hears of the whole note once, not of every run.
    cursor.beginEditBlock();
    bool first = true;
    if (document && !document->isNull()) {
        if (const JSONValue::Array* blocks = document->asArray()) {
            for (const JSONValue& block : *blocks) appendBlock(cursor, block, 0, first);
        } else {
            writable_ = false;
            appendCard(cursor, *document, 0, first);
        }
    } else if (const std::optional<JSONValue> typed = RichText::document(fallbackText)) {
        // Typed text never was a stored block: every paragraph is new and gets its id now.
        for (const JSONValue& paragraph : *typed->asArray()) {
            JSONValue::Object object = *paragraph.asObject();
            object.insert(idKey, JSONValue::string(freshId()));
            object.insert(childrenKey, JSONValue::array({}));
            appendBlock(cursor, JSONValue::object(std::move(object)), 0, first);
        }
    }
    if (first) cursor.setBlockFormat(blockFormat(NoteBlockType::paragraph, 0, false, 0, 0));
    cursor.endEditBlock();
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        const int key = block.blockFormat().intProperty(NoteFormat::blockKey);
        if (key > 0 && key <= sources_.size() && !sources_[key - 1].card) sources_[key - 1].loaded = stateOf(block);
    }
    document_.setUndoRedoEnabled(true);
    document_.setModified(false);
    taken_ = nodes();
}

int RichNoteDocument::appendCard(QTextCursor& cursor, const JSONValue& json, int depth, bool& first) {
    const int key = addSource(json, true);
    for (const RichText::Block& inner : RichText::blocks(JSONValue::array({json}))) {
        QString line;
        for (const RichText::Run& run : inner.runs) line += run.text;
        if (!line.isEmpty()) sources_[key - 1].plainLines.append(line);
    }
    const QTextBlockFormat format = blockFormat(NoteBlockType::card, 0, false, depth, key);
    if (first) {
        cursor.setBlockFormat(format);
        first = false;
    } else {
        cursor.insertBlock(format, QTextCharFormat());
    }
    QTextCharFormat object;
    object.setObjectType(NoteFormat::cardObjectType);
    object.setProperty(NoteFormat::cardKey, key);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
    return key;
}

int RichNoteDocument::appendBlock(QTextCursor& cursor, const JSONValue& block, int depth, bool& first) {
    const JSONValue::Object* object = block.asObject();
    const QString* typeName = object ? stringMember(*object, typeKey) : nullptr;
    const std::optional<NoteBlockType> type = typeName ? NoteBlockTypes::editable(*typeName) : std::nullopt;
    const JSONValue* content = object ? member(*object, contentKey) : nullptr;
    const JSONValue* children = object ? member(*object, childrenKey) : nullptr;
    if (!type || !isInline(content) || !childrenAreBlocks(children)) return appendCard(cursor, block, depth, first);
    const int key = addSource(block, false);
    const QTextBlockFormat format =
        blockFormat(*type, *type == NoteBlockType::heading ? headingLevel(*object) : 0, isChecked(*object), depth, key);
    if (first) {
        cursor.setBlockFormat(format);
        first = false;
    } else {
        cursor.insertBlock(format, QTextCharFormat());
    }
    appendRuns(cursor, content, std::nullopt);
    QList<int> childKeys;
    if (const JSONValue::Array* list = children ? children->asArray() : nullptr)
        for (const JSONValue& child : *list) childKeys.append(appendBlock(cursor, child, depth + 1, first));
    sources_[key - 1].childKeys = std::move(childKeys);
    return key;
}

void RichNoteDocument::appendRuns(QTextCursor& cursor, const JSONValue* content, const std::optional<QString>& href) {
    if (!content) return;
    if (const QString* text = content->asString()) {
        if (!text->isEmpty()) cursor.insertText(lineText(*text), runFormat(0, href, 0));
        return;
    }
    const JSONValue::Array* nodes = content->asArray();
    if (!nodes) return;
    for (const JSONValue& node : *nodes) {
        const JSONValue::Object& object = *node.asObject();
        const QString* type = stringMember(object, typeKey);
        if (type && *type == "link"_L1) {
            appendRuns(cursor, member(object, contentKey), *stringMember(object, hrefKey));
            continue;
        }
        const QString& text = *stringMember(object, textKey);
        if (text.isEmpty()) continue;
        int nodeTemplate = 0;
        if (needsTemplate(object)) {
            nodeTemplates_.append(node);
            nodeTemplate = static_cast<int>(nodeTemplates_.size());
        }
        cursor.insertText(lineText(text), runFormat(flagsOf(member(object, stylesKey)), href, nodeTemplate));
    }
}

const JSONValue* RichNoteDocument::cardJson(int key) const {
    if (key <= 0 || key > sources_.size() || !sources_[key - 1].card) return nullptr;
    return &sources_[key - 1].json;
}

void RichNoteDocument::insertCard(QTextCursor& cursor, const JSONValue& block) {
    const int key = addSource(block, true);
    for (const RichText::Block& inner : RichText::blocks(JSONValue::array({block}))) {
        QString line;
        for (const RichText::Run& run : inner.runs) line += run.text;
        if (!line.isEmpty()) sources_[key - 1].plainLines.append(line);
    }
    cursor.movePosition(QTextCursor::EndOfBlock);
    const bool replaceEmpty = cursor.block().length() == 1 && !isCard(cursor.block());
    cursor.beginEditBlock();
    const int depth = cursor.blockFormat().indent();
    if (replaceEmpty) {
        cursor.setBlockFormat(blockFormat(NoteBlockType::card, 0, false, depth, key));
    } else {
        cursor.insertBlock(blockFormat(NoteBlockType::card, 0, false, depth, key), QTextCharFormat());
    }
    QTextCharFormat object;
    object.setObjectType(NoteFormat::cardObjectType);
    object.setProperty(NoteFormat::cardKey, key);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
    if (!cursor.block().next().isValid())
        cursor.insertBlock(blockFormat(NoteBlockType::paragraph, 0, false, depth, 0), QTextCharFormat());
    else
        cursor.movePosition(QTextCursor::NextBlock);
    cursor.endEditBlock();
}

JSONValue RichNoteDocument::content(const BlockState& state, const JSONValue* original) const {
    const bool plain = std::all_of(state.runs.begin(), state.runs.end(),
                                   [](const Run& r) { return !r.flags && !r.href && !r.nodeTemplate; });
    if (original && original->asString() && plain) {
        QString text;
        for (const Run& run : state.runs) text += run.text;
        return JSONValue::string(text);
    }
    const auto textNode = [this](const Run& run) {
        JSONValue::Object node;
        bool keepStyles = true;
        JSONValue::Object styles;
        if (run.nodeTemplate > 0 && run.nodeTemplate <= nodeTemplates_.size()) {
            node = *nodeTemplates_[run.nodeTemplate - 1].asObject();
            const JSONValue* had = member(node, stylesKey);
            keepStyles = had != nullptr;
            if (had)
                if (const JSONValue::Object* kept = had->asObject())
                    for (auto it = kept->constBegin(); it != kept->constEnd(); ++it)
                        if (!isFlagKey(it.key())) styles.insert(it.key(), it.value());
        } else {
            node.insert(typeKey, JSONValue::string(u"text"_s));
        }
        node.insert(textKey, JSONValue::string(run.text));
        for (const auto& [flag, key] : flagKeys)
            if (run.flags & flag) styles.insert(QString::fromUtf16(key), JSONValue::boolean(true));
        if (keepStyles || !styles.isEmpty()) node.insert(stylesKey, JSONValue::object(std::move(styles)));
        return JSONValue::object(std::move(node));
    };
    JSONValue::Array nodes;
    for (qsizetype i = 0; i < state.runs.size();) {
        const Run& run = state.runs[i];
        if (!run.href) {
            nodes.append(textNode(run));
            ++i;
            continue;
        }
        JSONValue::Array inner;
        const QString href = *run.href;
        for (; i < state.runs.size() && state.runs[i].href == href; ++i) inner.append(textNode(state.runs[i]));
        nodes.append(JSONValue::object({{typeKey, JSONValue::string(u"link"_s)},
                                        {hrefKey, JSONValue::string(href)},
                                        {contentKey, JSONValue::array(std::move(inner))}}));
    }
    return JSONValue::array(std::move(nodes));
}

JSONValue RichNoteDocument::editedBlock(const Source& source, const BlockState& state, QList<JSONValue> children,
                                        bool childrenChanged) const {
    JSONValue::Object block = *source.json.asObject();
    const BlockState& loaded = source.loaded;
    if (state.type != loaded.type || state.level != loaded.level || state.checked != loaded.checked) {
        block.insert(typeKey, JSONValue::string(NoteBlockTypes::name(state.type)));
        const JSONValue* had = member(block, propsKey);
        JSONValue::Object props = had && had->asObject() ? *had->asObject() : JSONValue::Object();
        if (state.type == NoteBlockType::heading) {
            if (state.type != loaded.type || state.level != loaded.level) props.insert(levelKey, JSONValue::number(state.level));
        } else {
            props.remove(levelKey);
        }
        if (state.type == NoteBlockType::check) {
            if (state.type != loaded.type || state.checked != loaded.checked)
                props.insert(checkedKey, JSONValue::boolean(state.checked));
        } else {
            props.remove(checkedKey);
        }
        block.insert(propsKey, JSONValue::object(std::move(props)));
    }
    if (state.runs != loaded.runs) block.insert(contentKey, content(state, member(block, contentKey)));
    if (childrenChanged) block.insert(childrenKey, JSONValue::array(std::move(children)));
    return JSONValue::object(std::move(block));
}

JSONValue RichNoteDocument::newBlock(const QTextBlock& block, const BlockState& state, QList<JSONValue> children) const {
    JSONValue::Object props;
    if (state.type == NoteBlockType::heading) props.insert(levelKey, JSONValue::number(state.level));
    if (state.type == NoteBlockType::check) props.insert(checkedKey, JSONValue::boolean(state.checked));
    return JSONValue::object({{idKey, JSONValue::string(idFor(block))},
                              {typeKey, JSONValue::string(NoteBlockTypes::name(state.type))},
                              {propsKey, JSONValue::object(std::move(props))},
                              {contentKey, content(state, nullptr)},
                              {childrenKey, JSONValue::array(std::move(children))}});
}

QList<RichNoteDocument::Node> RichNoteDocument::nodes() const {
    QList<Node> nodes;
    nodes.reserve(document_.blockCount());
    QList<bool> seen(sources_.size() + 1, false);
    int previousDepth = -1;
    bool previousCard = false;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        Node node;
        node.block = block;
        int key = 0, wanted = 0;
        node.state = cachedState(block, key, wanted);
        node.card = node.state.type == NoteBlockType::card;
        // A card takes no new children: what the editor nests under it stays beside it.
        node.depth = previousDepth < 0 ? 0 : std::min(wanted, previousDepth + (previousCard ? 0 : 1));
        if (key > 0 && key <= sources_.size() && !seen[key] && sources_[key - 1].card == node.card) {
            seen[key] = true;
            node.key = key;
        }
        if (node.card) {
            const bool typedBeside = !node.state.runs.isEmpty();
            BlockState typed{NoteBlockType::paragraph, 0, false, node.state.runs};
            node.state.runs.clear();
            if (node.key) nodes.append(node);
            if (typedBeside) {
                // Text typed into a card's line becomes a paragraph after it.
                node.key = 0;
                node.card = false;
                node.state = std::move(typed);
                nodes.append(node);
            }
        } else {
            nodes.append(node);
        }
        previousDepth = node.depth;
        previousCard = node.card;
    }
    return nodes;
}

RichNoteDocument::Snapshot RichNoteDocument::build(const QList<Node>& nodes) const {
    QStringList lines;
    for (const Node& node : nodes) {
        if (node.card) {
            lines.append(sources_[node.key - 1].plainLines);
            continue;
        }
        if (node.state.runs.size() == 1) {
            lines.append(node.state.runs.first().text);
            continue;
        }
        QString line;
        for (const Run& run : node.state.runs) line += run.text;
        if (!line.isEmpty()) lines.append(line);
    }
    // An editor emptied of everything holds one blank line of its own: that is no block.
    if (nodes.size() == 1 && !nodes[0].key && nodes[0].state.type == NoteBlockType::paragraph && nodes[0].state.runs.isEmpty())
        return {JSONValue::array({}), QString()};

    qsizetype at = 0;
    // Each level answers its blocks, their keys and whether any of them differs from its load.
    const auto level = [&](auto& self, int depth, QList<int>& keys, bool& changed) -> QList<JSONValue> {
        QList<JSONValue> out;
        while (at < nodes.size() && nodes[at].depth == depth) {
            const Node& node = nodes[at++];
            keys.append(node.key);
            QList<JSONValue> children;
            QList<int> childKeys;
            bool childChanged = false;
            if (at < nodes.size() && nodes[at].depth > depth) children = self(self, depth + 1, childKeys, childChanged);
            if (node.card) {
                out.append(sources_[node.key - 1].json);
                continue;
            }
            if (!node.key) {
                changed = true;
                out.append(newBlock(node.block, node.state, std::move(children)));
                continue;
            }
            const Source& source = sources_[node.key - 1];
            const bool childrenChanged = childChanged || childKeys != source.childKeys;
            if (node.state == source.loaded && !childrenChanged) {
                out.append(source.json);
            } else {
                changed = true;
                out.append(editedBlock(source, node.state, std::move(children), childrenChanged));
            }
        }
        return out;
    };
    JSONValue::Array blocks;
    QList<int> keys;
    bool changed = false;
    while (at < nodes.size()) blocks.append(level(level, nodes[at].depth, keys, changed));
    return {JSONValue::array(std::move(blocks)), lines.join(u'\n').trimmed()};
}

RichNoteDocument::Snapshot RichNoteDocument::snapshot() const { return build(nodes()); }

std::optional<RichNoteDocument::Snapshot> RichNoteDocument::takeChange() {
    if (!writable_) return std::nullopt;
    QList<Node> now = nodes();
    if (now == taken_) return std::nullopt;
    taken_ = std::move(now);
    return build(taken_);
}

JSONValue RichNoteDocument::toJson() const { return snapshot().document; }

QString RichNoteDocument::plainText() const { return snapshot().plain; }

}  // namespace velmora
