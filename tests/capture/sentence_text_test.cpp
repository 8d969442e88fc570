#include <gtest/gtest.h>

#include "capture/sentence_text.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace NaturalLanguageTask;

TEST(SentenceText, ExtractURLs) {
    struct Case {
        QString text;
        QString rest;
        QStringList urls;
    };
    const std::vector<Case> cases{
        {QString(), QString(), {}},
        {u"Read https://a.example/x."_s, u"Read."_s, {u"https://a.example/x"_s}},
        {u"see (https://a.example) now"_s, u"see now"_s, {u"https://a.example"_s}},
        {u"HTTPS://A.example/p and https://a.example/P again"_s, u"and again"_s, {u"HTTPS://A.example/p"_s}},
        {u"go to www.b.example!"_s, u"go to!"_s, {u"https://www.b.example"_s}},
        {u"  spaced ,  words ( ) here\nnext  "_s, u"spaced, words here\nnext"_s, {}},
        // The closing quote is trailing punctuation: it stays in the text.
        {u"quoted \"https://q.example/a\" end"_s, u"quoted \"\" end"_s, {u"https://q.example/a"_s}},
        {u"https://a.example/x’, ok"_s, u"’, ok"_s, {u"https://a.example/x"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ExtractedURLs extracted = extractURLs(c.text);
        EXPECT_EQ(extracted.text, c.rest);
        EXPECT_EQ(extracted.urls, c.urls);
    }
}

TEST(SentenceText, PastedURLs) {
    EXPECT_EQ(extractPastedURLs(u"buy milk"_s, u"buy"_s), std::nullopt);
    EXPECT_EQ(extractPastedURLs(u"buy milk"_s, u"buy more milk"_s), std::nullopt);
    const auto pasted = extractPastedURLs(u"read  later"_s, u"read https://a.example/doc later"_s);
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(pasted->text, u"read later"_s);
    EXPECT_EQ(pasted->urls, QStringList{u"https://a.example/doc"_s});
    EXPECT_EQ(pasted->offset, 5);
}

TEST(SentenceText, LinkLabels) {
    const std::vector<std::tuple<QString, QString, QString>> cases{
        // link, title, host
        {u"https://www.example.com/blog/how-to_ship"_s, u"example.com: how to ship"_s, u"example.com"_s},
        {u"https://example.com"_s, u"example.com"_s, u"example.com"_s},
        {u"https://example.com/a/b/"_s, u"example.com: b"_s, u"example.com"_s},
        {u"www.example.com/a-b"_s, u"example.com/a-b: a b"_s, u"example.com"_s},
        // Without a scheme the link is all path: no host, and only a lower-case "www." goes.
        {u"WWW.Example.com"_s, u"WWW.Example.com: WWW.Example.com"_s, u"example.com"_s},
        {u"not a link"_s, u"not a link"_s, u"not a link"_s},
        {u"https://exa mple.com"_s, u"https://exa mple.com"_s, u"https://exa mple.com"_s},
    };
    for (const auto& [link, title, host] : cases) {
        SCOPED_TRACE(link.toStdString());
        EXPECT_EQ(linkTitle(link), title);
        EXPECT_EQ(linkHost(link), host);
    }
}

TEST(SentenceText, DescriptionWithURLs) {
    EXPECT_EQ(descriptionWithURLs(std::nullopt, {}), std::nullopt);
    EXPECT_EQ(descriptionWithURLs(u"  "_s, {}), std::nullopt);
    EXPECT_EQ(descriptionWithURLs(u" see https://a.x \n"_s, {u"https://a.x"_s}), u"see https://a.x"_s);
    EXPECT_EQ(descriptionWithURLs(std::nullopt, {u"https://a.x"_s, u"https://b.x"_s}), u"https://a.x\nhttps://b.x"_s);
    EXPECT_EQ(descriptionWithURLs(u"notes"_s, {u"https://A.x"_s, u"https://b.x"_s}),
              u"notes\nhttps://A.x\nhttps://b.x"_s);
    EXPECT_EQ(descriptionWithURLs(u"notes https://a.x"_s, {u"https://a.x"_s, u"https://b.x"_s}),
              u"notes https://a.x\nhttps://b.x"_s);
}

TEST(SentenceText, RemoveURL) {
    EXPECT_EQ(removeURL(u"read  https://a.x/p, then"_s, u"https://b.x"_s), u"read  https://a.x/p, then"_s);
    EXPECT_EQ(removeURL(u"read https://a.x/p, then HTTPS://A.X/P!"_s, u"https://a.x/p"_s), u"read, then!"_s);
    EXPECT_EQ(removeURL(u"see www.a.x and https://b.x"_s, u"https://www.a.x."_s), u"see and https://b.x"_s);
}

TEST(SentenceText, BlankAndCut) {
    EXPECT_EQ(blankOut({}, u"abc"_s), u"abc"_s);
    EXPECT_EQ(blankOut({{1, 3}, {-2, 1}, {5, 9}}, u"abcdef"_s), u"   de "_s);
    EXPECT_EQ(blankOut({{4, 2}, {7, 9}}, u"abcdef"_s), u"abcdef"_s);
    EXPECT_EQ(blankOut({{0, 1}}, u"😀x"_s).size(), 3);

    EXPECT_EQ(cutOut({}, u"  keep  this "_s), u"  keep  this "_s);
    EXPECT_EQ(cutOut({{5, 9}, {2, 7}}, u"abcdefghij"_s), u"abj"_s);
    EXPECT_EQ(cutOut({{4, 8}}, u"buy milk\n today"_s), u"buy today"_s);
    EXPECT_EQ(cutOut({{0, 100}}, u"gone"_s), QString());
    // A range that ends before it starts cuts nothing (and repeats nothing).
    EXPECT_EQ(cutOut({{8, 3}}, u"abc def ghi"_s), u"abc def ghi"_s);
}

}  // namespace
}  // namespace velmora
