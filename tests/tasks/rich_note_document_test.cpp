// The note's exact round trip: what is loaded and not edited is written back unchanged, an edit
// changes only its own block and only what the editor can change, cards stay whole, new blocks
// get fresh ids, and a value that is not a list of blocks is never written.
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "foundation/json_value.h"
#include "foundation/uuid_source.h"
#include "models/rich_text.h"
#include "support/qt_printers.h"
#include "tasks/rich_note_document.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

JSONValue json(const char* text) { return decodeJsonBytes<JSONValue>(QByteArray(text)); }

std::string dump(const JSONValue& value) { return encodeJsonBytes(value).toStdString(); }

// Every kind of block and content the stored notes hold, written as the web editor writes them
// and in the odd shapes older notes and other writers left behind.
const char* corpus = R"([
 {"id": "h1", "type": "heading", "props": {"level": 1, "textColor": "default", "backgroundColor": "default", "textAlignment": "left", "isToggleable": false},
  "content": [{"type": "text", "text": "Launch plan", "styles": {}}], "children": []},
 {"id": "h4", "type": "heading", "props": {"level": 4}, "content": [{"type": "text", "text": "Deep heading", "styles": {}}], "children": []},
 {"id": "hx", "type": "heading", "content": "No props at all"},
 {"id": "p1", "type": "paragraph", "props": {"textColor": "red", "backgroundColor": "default", "textAlignment": "center"},
  "content": [{"type": "text", "text": "Bold ", "styles": {"bold": true}},
              {"type": "text", "text": "and coloured", "styles": {"italic": true, "textColor": "blue", "backgroundColor": "yellow"}},
              {"type": "text", "text": " plain", "styles": {}},
              {"type": "link", "href": "https://example.com/plan", "content": [{"type": "text", "text": "the plan", "styles": {"underline": true}}]},
              {"type": "text", "text": "", "styles": {}},
              {"type": "text", "text": "line one\nline two", "styles": {"strike": true, "code": true}}],
  "children": [
    {"id": "b1", "type": "bulletListItem", "props": {}, "content": [{"type": "text", "text": "Nested bullet", "styles": {}}],
     "children": [{"id": "n1", "type": "numberedListItem", "props": {"start": 3}, "content": [{"type": "text", "text": "Deeper number", "styles": {}}], "children": []}]}
  ]},
 {"id": "c1", "type": "checkListItem", "props": {"checked": true}, "content": [{"type": "text", "text": "Done thing", "styles": {}}], "children": []},
 {"id": "c2", "type": "checkListItem", "props": {"checked": false}, "content": [{"type": "text", "text": "Open thing", "styles": {}}]},
 {"id": "n2", "type": "numberedListItem", "content": [{"type": "text", "text": "One"}]},
 {"id": "n3", "type": "numberedListItem", "content": [{"type": "text", "text": "Two", "styles": {"bold": false}, "mark": 7}]},
 {"id": "q1", "type": "quote", "content": [{"type": "text", "text": "Ship it", "styles": {}}], "children": []},
 {"id": "k1", "type": "codeBlock", "props": {"language": "cpp"}, "content": [{"type": "text", "text": "int main() {\n  return 0;\n}", "styles": {}}], "children": []},
 {"id": "t1", "type": "table", "props": {"textColor": "default"}, "content": {"type": "tableContent", "columnWidths": [null, 120],
  "rows": [{"cells": [[{"type": "text", "text": "a", "styles": {}}], [{"type": "link", "href": "https://x.test", "content": [{"type": "text", "text": "x", "styles": {}}]}]]},
           {"cells": [{"type": "tableCell", "content": [{"type": "text", "text": "b", "styles": {}}], "props": {"colspan": 1}}, []]}]}, "children": []},
 {"id": "i1", "type": "image", "props": {"url": "https://cdn.example.com/a/1712345678901-board.png", "name": "board.png", "caption": "", "previewWidth": 512}, "children": [
   {"id": "i1c", "type": "paragraph", "content": [{"type": "text", "text": "Child of a card", "styles": {}}], "children": []}]},
 {"id": "f1", "type": "file", "props": {"url": "https://cdn.example.com/a/report.pdf", "name": ""}, "children": []},
 {"id": "v1", "type": "video", "props": {"url": "https://cdn.example.com/a/demo.mp4"}, "children": []},
 {"id": "a1", "type": "audio", "props": {"url": "https://cdn.example.com/a/memo.m4a", "name": "memo.m4a"}, "children": []},
 {"id": "u1", "type": "alert", "props": {"type": "warning"}, "content": [{"type": "text", "text": "Mind the gap", "styles": {}}], "children": []},
 {"id": "m1", "type": "paragraph", "content": [{"type": "mention", "props": {"user": "Ana"}}, {"type": "text", "text": " said hi", "styles": {}}]},
 {"id": "x1", "type": "paragraph", "content": [], "children": [], "meta": {"createdBy": "someone", "tags": ["a", 1, null, true]}},
 {"id": "x2", "type": "paragraph"},
 {"id": "x3", "type": "paragraph", "content": null, "children": null},
 {"id": "x4", "type": "bulletListItem", "content": "string content with https://example.com inside", "children": [1, "odd"]},
 "a bare string where a block should be",
 42,
 {"type": "paragraph", "content": [{"type": "text", "text": "No id here", "styles": {}}], "children": []},
 {"id": "e1", "type": "paragraph", "content": [{"type": "text", "text": "Emoji 🚀 and accents é, RTL שלום, tab\there", "styles": {}}], "children": []}
])";

struct RichNoteDocumentTest : ::testing::Test {
    QTextDocument text;
    RichNoteDocument note{text};
    SequenceUuidSource ids;
    ScopedUuidSource scopedIds{ids};

    const JSONValue::Array& top(const JSONValue& value) { return *value.asArray(); }
};

TEST_F(RichNoteDocumentTest, TheCorpusLoadsAndSavesUnchanged) {
    const JSONValue stored = json(corpus);
    note.load(stored, u"ignored"_s);
    EXPECT_TRUE(note.isWritable());
    const RichNoteDocument::Snapshot saved = note.snapshot();
    EXPECT_EQ(saved.document, stored) << dump(saved.document);
    EXPECT_EQ(saved.plain, RichText::plainText(stored));
    // Cards: table, image (with its child), file, video, audio, unknown type, inline mention,
    // odd children, the two values that are not objects.
    int cards = 0;
    for (QTextBlock b = text.begin(); b.isValid(); b = b.next()) cards += RichNoteDocument::isCard(b);
    EXPECT_EQ(cards, 10);
}

TEST_F(RichNoteDocumentTest, TypedTextAndItsWrittenDocumentRoundTrip) {
    const std::optional<JSONValue> typed = RichText::document(u"First line with www.example.com\n\nThird, after a blank"_s);
    ASSERT_TRUE(typed);
    note.load(typed, std::nullopt);
    EXPECT_EQ(note.toJson(), *typed);

    // No document: the fallback text is the start, each paragraph new with its own id; saving
    // twice gives the same ids.
    note.load(std::nullopt, u"Call the venue\nBook the band"_s);
    const JSONValue first = note.toJson();
    ASSERT_EQ(top(first).size(), 2);
    EXPECT_EQ(top(first)[0].asObject()->value(u"id"_s), JSONValue::string(u"00000000-0000-4000-8000-000000000001"_s));
    EXPECT_EQ(note.toJson(), first);
    EXPECT_EQ(note.plainText(), u"Call the venue\nBook the band"_s);

    note.load(JSONValue::null(), std::nullopt);
    EXPECT_EQ(note.toJson(), JSONValue::array({}));
    EXPECT_TRUE(note.isWritable());
}

// Random documents over the shapes the corpus holds; the same seed every run.
JSONValue generatedDocument(QRandomGenerator& random, int depth = 0) {
    static const QStringList types{u"paragraph"_s, u"heading"_s, u"bulletListItem"_s, u"numberedListItem"_s,
                                   u"checkListItem"_s, u"quote"_s, u"codeBlock"_s, u"table"_s, u"image"_s, u"callout"_s};
    static const QStringList words{u"alpha"_s, u"beta "_s, u"γάμμα"_s, u"line\nbreak"_s, u" "_s, u"🚀"_s, u"x"_s, u"tab\t"_s};
    static const QStringList flags{u"bold"_s, u"italic"_s, u"underline"_s, u"strike"_s, u"code"_s, u"textColor"_s};
    JSONValue::Array blocks;
    const int count = static_cast<int>(random.bounded(1, depth ? 3 : 8));
    for (int i = 0; i < count; ++i) {
        JSONValue::Object block;
        const QString type = types[random.bounded(types.size())];
        if (random.bounded(5)) block.insert(u"id"_s, JSONValue::string(QString::number(random.generate())));
        block.insert(u"type"_s, JSONValue::string(type));
        JSONValue::Object props;
        if (type == "heading"_L1) props.insert(u"level"_s, JSONValue::number(random.bounded(1, 4)));
        if (type == "checkListItem"_L1) props.insert(u"checked"_s, JSONValue::boolean(random.bounded(2)));
        if (type == "image"_L1) props.insert(u"url"_s, JSONValue::string(u"https://cdn.example.com/p.png"_s));
        if (random.bounded(2)) props.insert(u"textColor"_s, JSONValue::string(u"default"_s));
        block.insert(u"props"_s, JSONValue::object(props));
        if (type == "table"_L1) {
            block.insert(u"content"_s, JSONValue::object({{u"type"_s, JSONValue::string(u"tableContent"_s)}, {u"rows"_s, JSONValue::array({})}}));
        } else if (random.bounded(6) == 0) {
            block.insert(u"content"_s, JSONValue::string(words[random.bounded(words.size())]));
        } else {
            JSONValue::Array content;
            const int runs = static_cast<int>(random.bounded(0, 4));
            for (int r = 0; r < runs; ++r) {
                JSONValue::Object styles;
                for (const QString& f : flags)
                    if (random.bounded(4) == 0)
                        styles.insert(f, f == "textColor"_L1 ? JSONValue::string(u"red"_s) : JSONValue::boolean(true));
                JSONValue node = JSONValue::object({{u"type"_s, JSONValue::string(u"text"_s)},
                                                    {u"text"_s, JSONValue::string(words[random.bounded(words.size())])},
                                                    {u"styles"_s, JSONValue::object(styles)}});
                if (random.bounded(5) == 0)
                    node = JSONValue::object({{u"type"_s, JSONValue::string(u"link"_s)},
                                              {u"href"_s, JSONValue::string(u"https://example.com/"_s + QString::number(r))},
                                              {u"content"_s, JSONValue::array({node})}});
                content.append(node);
            }
            block.insert(u"content"_s, JSONValue::array(content));
        }
        if (depth < 3 && random.bounded(3) == 0) block.insert(u"children"_s, generatedDocument(random, depth + 1));
        else if (random.bounded(2)) block.insert(u"children"_s, JSONValue::array({}));
        blocks.append(JSONValue::object(block));
    }
    return JSONValue::array(blocks);
}

TEST_F(RichNoteDocumentTest, GeneratedDocumentsLoadAndSaveUnchanged) {
    QRandomGenerator random(2817);
    for (int i = 0; i < 300; ++i) {
        const JSONValue stored = generatedDocument(random);
        note.load(stored, std::nullopt);
        const RichNoteDocument::Snapshot saved = note.snapshot();
        ASSERT_EQ(saved.document, stored) << "document " << i << ": " << dump(stored) << "\nsaved: " << dump(saved.document);
        ASSERT_EQ(saved.plain, RichText::plainText(stored)) << "document " << i;
    }
}

TEST_F(RichNoteDocumentTest, OneEditChangesOnlyItsBlockAndOnlyItsText) {
    const JSONValue stored = json(corpus);
    note.load(stored, std::nullopt);
    QTextCursor cursor(text.findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(u"!"_s);
    const JSONValue saved = note.toJson();
    ASSERT_EQ(top(saved).size(), top(stored).size());
    for (qsizetype i = 0; i < top(stored).size(); ++i) {
        if (i == 3) continue;
        EXPECT_EQ(top(saved)[i], top(stored)[i]) << "block " << i;
    }
    const JSONValue::Object& was = *top(stored)[3].asObject();
    const JSONValue::Object& now = *top(saved)[3].asObject();
    EXPECT_EQ(now.keys(), was.keys());
    for (const QString& key : was.keys())
        if (key != "content"_L1) EXPECT_EQ(now[key], was[key]) << key.toStdString();
    const JSONValue contentValue = now.value(u"content"_s);
    const JSONValue::Array& content = *contentValue.asArray();
    // Colour styles and the link survive; the empty run is gone; the new text joins the last run.
    EXPECT_EQ(content[1], json(R"({"type": "text", "text": "and coloured", "styles": {"italic": true, "textColor": "blue", "backgroundColor": "yellow"}})"));
    EXPECT_EQ(content[3], json(R"({"type": "link", "href": "https://example.com/plan", "content": [{"type": "text", "text": "the plan", "styles": {"underline": true}}]})"));
    EXPECT_EQ(content.last(), json(R"({"type": "text", "text": "line one\nline two!", "styles": {"strike": true, "code": true}})"));
}

TEST_F(RichNoteDocumentTest, TypeLevelAndCheckedChangeKeepIdPropsAndUnknownKeys) {
    note.load(json(R"([{"id": "a", "type": "paragraph", "props": {"textColor": "red"}, "content": "Title", "extra": {"k": 1}},
                        {"id": "b", "type": "checkListItem", "props": {"checked": false, "textAlignment": "left"}, "content": [{"type": "text", "text": "Do it", "styles": {}}]},
                        {"id": "c", "type": "heading", "props": {"level": 2}, "content": [{"type": "text", "text": "Was a heading", "styles": {}}]}])"),
              std::nullopt);
    QTextCursor first(text.findBlockByNumber(0));
    first.setBlockFormat(RichNoteDocument::blockFormat(NoteBlockType::heading, 1, false, 0,
                                                       text.findBlockByNumber(0).blockFormat().intProperty(NoteFormat::blockKey)));
    QTextBlockFormat check = text.findBlockByNumber(1).blockFormat();
    check.setProperty(NoteFormat::checked, true);
    QTextCursor(text.findBlockByNumber(1)).setBlockFormat(check);
    const QTextBlockFormat was = text.findBlockByNumber(2).blockFormat();
    QTextCursor(text.findBlockByNumber(2))
        .setBlockFormat(RichNoteDocument::blockFormat(NoteBlockType::paragraph, 0, false, 0, was.intProperty(NoteFormat::blockKey)));
    EXPECT_EQ(note.toJson(),
              json(R"([{"id": "a", "type": "heading", "props": {"textColor": "red", "level": 1}, "content": "Title", "extra": {"k": 1}},
                        {"id": "b", "type": "checkListItem", "props": {"checked": true, "textAlignment": "left"}, "content": [{"type": "text", "text": "Do it", "styles": {}}]},
                        {"id": "c", "type": "paragraph", "props": {}, "content": [{"type": "text", "text": "Was a heading", "styles": {}}]}])"));
}

TEST_F(RichNoteDocumentTest, NestingFollowsIndentAndNeverGoesUnderACard) {
    note.load(json(R"([{"id": "a", "type": "paragraph", "content": "Parent", "children": []},
                        {"id": "b", "type": "paragraph", "content": "Sibling"},
                        {"id": "t", "type": "table", "content": {"type": "tableContent", "rows": []}},
                        {"id": "c", "type": "paragraph", "content": "After the table", "children": []}])"),
              std::nullopt);
    for (const int number : {1, 3}) {
        QTextBlockFormat format = text.findBlockByNumber(number).blockFormat();
        format.setIndent(1);
        QTextCursor(text.findBlockByNumber(number)).setBlockFormat(format);
    }
    EXPECT_EQ(note.toJson(),
              json(R"([{"id": "a", "type": "paragraph", "content": "Parent", "children": [{"id": "b", "type": "paragraph", "content": "Sibling"}]},
                        {"id": "t", "type": "table", "content": {"type": "tableContent", "rows": []}},
                        {"id": "c", "type": "paragraph", "content": "After the table", "children": []}])"));
}

TEST_F(RichNoteDocumentTest, NewBlocksGetFreshIdsThatStayAcrossSaves) {
    note.load(json(R"([{"id": "a", "type": "paragraph", "content": [{"type": "text", "text": "Existing", "styles": {}}], "children": []}])"),
              std::nullopt);
    QTextCursor cursor(text.findBlockByNumber(0));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertBlock(RichNoteDocument::blockFormat(NoteBlockType::bullet, 0, false, 0, 0), QTextCharFormat());
    cursor.insertText(u"Fresh"_s, RichNoteDocument::runFormat(NoteFormat::bold, std::nullopt, 0));
    const JSONValue saved = note.toJson();
    ASSERT_EQ(top(saved).size(), 2);
    EXPECT_EQ(top(saved)[0], top(json(R"([{"id": "a", "type": "paragraph", "content": [{"type": "text", "text": "Existing", "styles": {}}], "children": []}])"))[0]);
    EXPECT_EQ(top(saved)[1], json(R"({"id": "00000000-0000-4000-8000-000000000001", "type": "bulletListItem", "props": {},
                                       "content": [{"type": "text", "text": "Fresh", "styles": {"bold": true}}], "children": []})"));
    EXPECT_EQ(note.toJson(), saved);

    // A block whose loaded key shows up twice (a split that copied the format) counts once.
    QTextCursor copy(text.findBlockByNumber(0));
    copy.movePosition(QTextCursor::EndOfBlock);
    copy.insertBlock(text.findBlockByNumber(0).blockFormat(), QTextCharFormat());
    copy.insertText(u"Copy"_s);
    const JSONValue again = note.toJson();
    ASSERT_EQ(top(again).size(), 3);
    EXPECT_EQ(top(again)[0], top(saved)[0]);
    EXPECT_NE(top(again)[1].asObject()->value(u"id"_s), JSONValue::string(u"a"_s));
}

TEST_F(RichNoteDocumentTest, AValueThatIsNotAListIsShownAndNeverWritable) {
    for (const char* value : {R"({"type": "doc", "content": []})", R"("just text")", "12"}) {
        note.load(json(value), u"fallback"_s);
        EXPECT_FALSE(note.isWritable()) << value;
        EXPECT_EQ(text.blockCount(), 1);
        EXPECT_TRUE(RichNoteDocument::isCard(text.begin())) << value;
    }
}

TEST_F(RichNoteDocumentTest, TextTypedOnACardsLineBecomesAParagraphAfterIt) {
    note.load(json(R"([{"id": "t", "type": "table", "content": {"type": "tableContent", "rows": []}}])"), std::nullopt);
    QTextCursor cursor(text.begin());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(u"typed"_s);
    const JSONValue saved = note.toJson();
    ASSERT_EQ(top(saved).size(), 2);
    EXPECT_EQ(top(saved)[0], json(R"({"id": "t", "type": "table", "content": {"type": "tableContent", "rows": []}})"));
    EXPECT_EQ(top(saved)[1].asObject()->value(u"content"_s),
              json(R"([{"type": "text", "text": "typed", "styles": {}}])"));
}

TEST_F(RichNoteDocumentTest, AnEditedStringContentStaysAStringWhilePlain) {
    note.load(json(R"([{"id": "s", "type": "paragraph", "content": "plain words"}])"), std::nullopt);
    QTextCursor cursor(text.begin());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(u" more"_s);
    EXPECT_EQ(note.toJson(), json(R"([{"id": "s", "type": "paragraph", "content": "plain words more"}])"));
    cursor.insertText(u" bold"_s, RichNoteDocument::runFormat(NoteFormat::bold, std::nullopt, 0));
    EXPECT_EQ(note.toJson(), json(R"([{"id": "s", "type": "paragraph", "content": [{"type": "text", "text": "plain words more", "styles": {}},
                                       {"type": "text", "text": " bold", "styles": {"bold": true}}]}])"));
}

}  // namespace
}  // namespace velmora
