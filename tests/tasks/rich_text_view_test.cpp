// The read-only rich text view: numbering per depth, markers and fonts per kind, links only for
// addresses (web ones opened, file ones not), file cards keyed by their address.
#include <QLabel>

#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "tasks/rich_text_view.h"
#include "ui/remote_file_actions.h"
#include "ui/testing/snapshot.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using Case = RichText::BlockKind::Case;

RichText::Block block(Case kind, int depth = 0, QString text = u"text"_s) {
    return {QUuid::createUuid(), RichText::BlockKind::plain(kind), {{QUuid::createUuid(), text, {}, std::nullopt}}, depth};
}
RichText::Block fileBlock(int depth = 0) {
    return {QUuid::createUuid(),
            RichText::BlockKind::forFile({u"board.png"_s, u"https://cdn.example.com/board.png"_s, TaskFiles::Kind::image}), {}, depth};
}

QStringList markers(const QList<RichText::Block>& blocks) {
    QStringList out;
    for (const auto& [b, number] : RichTextView::numberedRows(blocks)) out.append(RichTextBlockRow::rowMarker(b.kind, number));
    return out;
}

TEST(RichTextViewTest, NumberingKeepsOneCountPerDepth) {
    const auto n = [](int depth = 0) { return block(Case::numbered, depth); };
    struct Row {
        const char* name;
        QList<RichText::Block> blocks;
        QStringList markers;
    };
    const QList<Row> rows{
        {"a paragraph restarts", {n(), n(), block(Case::paragraph), n()}, {u"1."_s, u"2."_s, u""_s, u"1."_s}},
        {"a deeper bullet does not", {n(), block(Case::bullet, 1), n()}, {u"1."_s, u"•"_s, u"2."_s}},
        {"a deeper count continues", {n(), n(1), n(), n(1)}, {u"1."_s, u"1."_s, u"2."_s, u"2."_s}},
        {"a file restarts its depth", {n(), fileBlock(), n()}, {u"1."_s, u""_s, u"1."_s}},
    };
    for (const Row& row : rows) EXPECT_EQ(markers(row.blocks), row.markers) << row.name;
    EXPECT_EQ(RichTextBlockRow::rowMarker(RichText::BlockKind::check(true), std::nullopt), u"☑"_s);
    EXPECT_EQ(RichTextBlockRow::rowMarker(RichText::BlockKind::check(false), std::nullopt), u"☐"_s);
    EXPECT_EQ(RichTextBlockRow::rowFont(RichText::BlockKind::heading(3)).size, 13);
    EXPECT_EQ(RichTextBlockRow::rowFont(RichText::BlockKind::heading(1)).size, 17);
}

TEST(RichTextViewTest, RunsLinkOnlyReadableAddresses) {
    const QString text = RichTextBlockRow::runText({{QUuid(), u"site"_s, {.bold = true}, u"https://example.com"_s},
                                                   {QUuid(), u" <not> "_s, {}, std::nullopt},
                                                   {QUuid(), u"broken"_s, {.italic = true}, u"::not a url"_s}});
    EXPECT_TRUE(text.contains(u"<a href=\"https://example.com\""_s));
    EXPECT_TRUE(text.contains(u"<b>site</b>"_s));
    EXPECT_TRUE(text.contains(u"&lt;not&gt;"_s));
    EXPECT_TRUE(text.contains(u"<i>broken</i>"_s));
    EXPECT_EQ(text.count(u"<a "_s), 1);
}

TEST(RichTextViewTest, WebLinksOpenFileLinksDoNot) {
    RichTextView view(RichText::blocks(decodeJsonBytes<JSONValue>(QByteArray(R"([
        {"type": "heading", "props": {"level": 2}, "content": "Answer"},
        {"type": "paragraph", "content": [{"type": "link", "href": "https://example.com", "content": "web"}]},
        {"type": "checkListItem", "props": {"checked": true}, "content": "done"},
        {"type": "quote", "content": "quoted"},
        {"type": "codeBlock", "content": [{"type": "text", "text": "a", "styles": {"bold": true}}, {"type": "text", "text": "b", "styles": {}}]},
        {"type": "file", "props": {"url": "https://cdn.example.com/x/report.pdf", "name": "Quarterly report with a very long name that will not fit.pdf"}}
    ])"))));
    QList<QUrl> opened;
    view.setOpenURL([&](const QUrl& url) { opened.append(url); });
    view.openLink(u"https://example.com"_s);
    view.openLink(u"file:///home/me/secret.txt"_s);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.com"_s)});

    const QList<RichTextBlockRow*> rows = view.rows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[2]->marker(), u"☑"_s);
    EXPECT_EQ(rows[4]->textLabel()->text(), u"ab"_s);
    EXPECT_EQ(rows[3]->quoteBarX(), -8);
    const QList<DescriptionFileCard*> cards = view.cards();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->key(), u"d:https://cdn.example.com/x/report.pdf"_s);
    EXPECT_EQ(cards[0]->kindLine(), u"PDF · click to preview"_s);
    EXPECT_EQ(cards[0]->toolTip(), u"Preview \"Quarterly report with a very long name that will not fit.pdf\""_s);
    EXPECT_FALSE(cards[0]->isLoading());
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = renderSnapshot(view, {.size = {520, 420}, .scheme = scheme});
        EXPECT_LE(cards[0]->width(), DescriptionFileCard::maxWidth);
        saveSnapshot(image, scheme == ColorScheme::dark ? u"rich-text-view-dark"_s : u"rich-text-view-light"_s);
    }
}

}  // namespace
}  // namespace velmora
