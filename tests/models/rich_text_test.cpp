// The one-line brief of a project and the plain text of rich documents.
#include <gtest/gtest.h>

#include "foundation/json_coding.h"
#include "foundation/json_value.h"
#include "models/project.h"
#include "models/rich_text.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

JSONValue document(const char* json) { return decodeJsonBytes<JSONValue>(QByteArray(json)); }

const char* const twoBlocks =
    R"([{"type":"paragraph","content":[{"type":"text","text":"Launch plan"}]},)"
    R"({"type":"paragraph","content":[{"type":"link","href":"https://x.example","content":[{"type":"text","text":"for spring"}]}]}])";

TEST(RichText, BriefTextPrefersThePlainDescription) {
    struct Case {
        const char* name;
        std::optional<QString> description;
        std::optional<JSONValue> rich;
        QString brief;
    };
    const std::vector<Case> cases{
        {"plain wins", u"  Ship it \n"_s, document(twoBlocks), u"Ship it"_s},
        {"no description", std::nullopt, document(twoBlocks), u"Launch plan\nfor spring"_s},
        {"blank description", u" \t\n\u2028 "_s, document(twoBlocks), u"Launch plan\nfor spring"_s},
        {"no-break spaces only", u"\u00a0\u00a0"_s, std::nullopt, QString()},
        {"neither", std::nullopt, std::nullopt, QString()},
        {"a rich object, not a list", std::nullopt, document(R"({"type":"paragraph","content":[{"type":"text","text":"x"}]})"),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        project.description = c.description;
        project.descriptionRich = c.rich;
        EXPECT_EQ(RichText::briefText(project), c.brief);
    }
}

TEST(RichText, SingleLineJoinsTheNonBlankLines) {
    const std::vector<std::pair<QString, QString>> cases{
        {u"  two  words \n\n\tlast\r\n"_s, u"two  words last"_s},
        {u"Launch plan\nfor spring"_s, u"Launch plan for spring"_s},
        {QString(), QString()},
        {u" \t\n\r\n "_s, QString()},
        {u"a\u2029b\u0085c\u000bd\u000ce"_s, u"a b c d e"_s},
        {u"\u00a0\u00a0\nkept"_s, u"kept"_s},
        {u"already one line"_s, u"already one line"_s},
    };
    for (const auto& [text, line] : cases) EXPECT_EQ(RichText::singleLine(text), line) << text.toStdString();
}

using Case = RichText::BlockKind::Case;

QString encoded(const JSONValue& value) { return QString::fromUtf8(encodeJsonBytes(value)); }

TEST(RichText, BlocksInPreOrderWithKinds) {
    const auto read = RichText::blocks(document(R"([
        {"type": "paragraph", "content": [{"type": "text", "text": "A"}],
         "children": [{"type": "bulletListItem", "content": "B"}]},
        3, "stray",
        {"type": "paragraph", "content": "C", "children": []},
        {"type": "heading"}, {"type": "heading", "props": {"level": 0}}, {"type": "heading", "props": {"level": -2}},
        {"type": "heading", "props": {"level": "2"}}, {"type": "heading", "props": {"level": 7}},
        {"type": "heading", "props": {"level": 2.9}}, {"type": "heading", "props": {"level": 1e300}},
        {"type": "checkListItem", "props": {"checked": "true"}}, {"type": "checkListItem", "props": {"checked": true}},
        {"type": "image", "props": {"url": "https://cdn.example/u/1712345678901-photo.png"}},
        {"type": "file", "props": {"url": ""}}, {"type": "file"},
        {"type": "file", "props": {"url": "https://cdn.example/r", "name": "report.pdf"}},
        {"type": "Paragraph"}, {"type": "table", "content": {"rows": []}}
    ])"));
    const QList<RichText::BlockKind> kinds{
        RichText::BlockKind::plain(Case::paragraph), RichText::BlockKind::plain(Case::bullet),
        RichText::BlockKind::plain(Case::paragraph), RichText::BlockKind::heading(1), RichText::BlockKind::heading(1),
        RichText::BlockKind::heading(1), RichText::BlockKind::heading(1), RichText::BlockKind::heading(3),
        RichText::BlockKind::heading(2), RichText::BlockKind::heading(3), RichText::BlockKind::check(false),
        RichText::BlockKind::check(true),
        RichText::BlockKind::forFile({u"photo.png"_s, u"https://cdn.example/u/1712345678901-photo.png"_s, TaskFiles::Kind::image}),
        RichText::BlockKind::plain(Case::unknown), RichText::BlockKind::plain(Case::unknown),
        RichText::BlockKind::forFile({u"report.pdf"_s, u"https://cdn.example/r"_s, TaskFiles::Kind::pdf}),
        RichText::BlockKind::plain(Case::unknown), RichText::BlockKind::plain(Case::unknown)};
    ASSERT_EQ(read.size(), kinds.size());
    for (qsizetype i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].kind, kinds[i]) << i;
    EXPECT_EQ(read[0].depth, 0);
    EXPECT_EQ(read[1].depth, 1);
    EXPECT_EQ(read[2].depth, 0);
    EXPECT_EQ(read[1].runs.value(0).text, u"B"_s);
    EXPECT_TRUE(read.last().runs.isEmpty());
    // Fresh ids, equal values.
    const auto again = RichText::blocks(document(R"([{"type": "paragraph", "content": "A"}])"));
    const auto twice = RichText::blocks(document(R"([{"type": "paragraph", "content": "A"}])"));
    EXPECT_EQ(again, twice);
    EXPECT_NE(again[0].id, twice[0].id);
    for (const char* notAList : {R"({"type": "paragraph"})", R"("text")", "null", "[]"})
        EXPECT_TRUE(RichText::blocks(document(notAList)).isEmpty()) << notAList;
    EXPECT_TRUE(RichText::blocks(std::nullopt).isEmpty());
}

TEST(RichText, RunsStylesAndLinkAddresses) {
    const auto read = RichText::blocks(document(R"([{"type": "paragraph", "content": [
        {"type": "text", "text": ""},
        {"type": "text", "text": "bold", "styles": {"bold": true, "italic": "yes"}},
        {"type": "link", "href": "https://a.example", "content": [
            {"type": "text", "text": "x"},
            {"type": "link", "content": [{"type": "text", "text": "y"}]}]},
        {"type": "link", "content": [{"type": "text", "text": "z"}]}
    ]}])"));
    ASSERT_EQ(read.size(), 1);
    const QList<RichText::Run> runs{
        {{}, u"bold"_s, {.bold = true}, std::nullopt},
        {{}, u"x"_s, {}, u"https://a.example"_s},
        {{}, u"y"_s, {}, u"https://a.example"_s},
        {{}, u"z"_s, {}, std::nullopt},
    };
    EXPECT_EQ(read[0].runs, runs);
}

TEST(RichText, PlainTextLines) {
    EXPECT_EQ(RichText::plainText(document(R"([
        {"type": "paragraph", "content": "A", "children": [{"type": "bulletListItem", "content": "B"}]},
        {"type": "table", "content": {"rows": [{"cells": [[{"type": "text", "text": "cell"}]]}]}},
        {"type": "paragraph", "content": "   "},
        {"type": "paragraph", "content": "C"},
        {"type": "paragraph", "content": "  "}
    ])")), u"A\nB\n   \nC"_s);
    EXPECT_EQ(RichText::plainText(document(R"({"type": "paragraph"})")), u""_s);
}

TEST(RichText, DocumentFromTypedText) {
    EXPECT_EQ(RichText::document(u" \n \n"_s), std::nullopt);
    EXPECT_EQ(RichText::document(std::nullopt), std::nullopt);
    EXPECT_EQ(encoded(*RichText::document(u"a\n\nb"_s)),
              uR"([{"content":[{"styles":{},"text":"a","type":"text"}],"type":"paragraph"},{"content":[],"type":"paragraph"},)"
              uR"({"content":[{"styles":{},"text":"b","type":"text"}],"type":"paragraph"}])"_s);
}

TEST(RichText, InlineContentFindsWebAddresses) {
    struct Case {
        QString line;
        QString json;
    };
    const std::vector<Case> cases{
        {u""_s, u"[]"_s},
        {u"www.example.com."_s,
         uR"j([{"content":[{"styles":{},"text":"www.example.com","type":"text"}],"href":"https://www.example.com","type":"link"},)j"
         uR"j({"styles":{},"text":".","type":"text"}])j"_s},
        {u"HTTP://Example.com"_s,
         uR"j([{"content":[{"styles":{},"text":"HTTP://Example.com","type":"text"}],"href":"HTTP://Example.com","type":"link"}])j"_s},
        {u"see https://a.example/😀 ok"_s,
         uR"j([{"styles":{},"text":"see ","type":"text"},{"content":[{"styles":{},"text":"https://a.example/😀","type":"text"}],)j"
         uR"j("href":"https://a.example/😀","type":"link"},{"styles":{},"text":" ok","type":"text"}])j"_s},
        {u"(https://a.example)"_s,
         uR"j([{"styles":{},"text":"(","type":"text"},{"content":[{"styles":{},"text":"https://a.example","type":"text"}],)j"
         uR"j("href":"https://a.example","type":"link"},{"styles":{},"text":")","type":"text"}])j"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(encoded(JSONValue::array(RichText::inlineContent(c.line))), c.json) << c.line.toStdString();
}

}  // namespace
}  // namespace velmora
