// A task's files and links: classification, the row helpers, the merged list and text extraction.
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include "app/task_files.h"
#include "capture/natural_language_task.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using TaskFiles::Kind;

TEST(TaskFiles, KindFromNameAndMimeType) {
    struct Case {
        const char* name;
        std::optional<QString> mime;
        Kind expected;
    };
    const std::vector<Case> cases{
        {"report.PDF", std::nullopt, Kind::pdf},
        {"download", u"application/pdf"_s, Kind::pdf},
        {"https://x.example/a/report.pdf?sig=1#p2", std::nullopt, Kind::pdf},
        {"photo.heic", std::nullopt, Kind::image},
        {"photo.HEIF", std::nullopt, Kind::file},  // heif is only a picture for the inline test
        {"logo.svg", u"image/svg+xml"_s, Kind::file},
        {"logo", u"IMAGE/PNG"_s, Kind::image},
        {"clip.m4v", std::nullopt, Kind::video},
        {"x", u"video/quicktime"_s, Kind::video},
        {"memo.ogg", std::nullopt, Kind::audio},
        {"data", u"text/csv"_s, Kind::sheet},  // sheet is decided before doc
        {"budget.numbers", std::nullopt, Kind::sheet},
        {"x", u"application/vnd.ms-excel"_s, Kind::sheet},
        {"x", u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"_s, Kind::doc},
        {"notes.md", std::nullopt, Kind::doc},
        {"x", u"text/plain"_s, Kind::doc},
        {"archive.zip", std::nullopt, Kind::file},
        {"no-extension", std::nullopt, Kind::file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskFiles::kind(QString::fromUtf8(c.name), c.mime), c.expected);
    }
    EXPECT_EQ(TaskFiles::kindForBlock(u"image"_s, u"a.pdf"_s), Kind::image);
    EXPECT_EQ(TaskFiles::kindForBlock(u"file"_s, u"a.pdf"_s), Kind::pdf);
}

TEST(TaskFiles, PictureTest) {
    struct Case {
        const char* name;
        std::optional<QString> mime;
        bool expected;
    };
    const std::vector<Case> cases{
        {"photo.HEIF", std::nullopt, true},
        {"photo.png?size=2", std::nullopt, false},  // the path extension takes the query along
        {"photo.png", u"application/octet-stream"_s, false},  // a given MIME type decides
        {"drawing.svg", u"image/svg+xml"_s, false},
        {"anything", u"image/webp"_s, true},
        {"photo.jpg", u""_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskFiles::isImage(QString::fromUtf8(c.name), c.mime), c.expected);
    }
}

TEST(TaskFiles, RowHelpers) {
    struct Case {
        QString input;
        QString displayName, label, host, key;
    };
    const std::vector<Case> cases{
        {u"https://files.example.com/attachments/1712345678901-Q3%20plan.pdf"_s, u"Q3 plan.pdf"_s,
         u"files.example.com/attachments/1712345678901-Q3 plan.pdf"_s, u"files.example.com"_s,
         u"https://files.example.com/attachments/1712345678901-q3%20plan.pdf"_s},
        {u"https://x.example/a/123456789-name.txt"_s, u"123456789-name.txt"_s, u"x.example/a/123456789-name.txt"_s,
         u"x.example"_s, u"https://x.example/a/123456789-name.txt"_s},
        {u"https://www.example.com/"_s, u"https://www.example.com/"_s, u"example.com"_s, u"example.com"_s,
         u"https://www.example.com"_s},
        {u"  www.Example.com/Docs//\t"_s, u"  www.Example.com/Docs//\t"_s, u"Example.com/Docs//"_s, u"Example.com"_s,
         u"https://www.example.com/docs"_s},
        {u"not a url at all"_s, u"not a url at all"_s, u"not a url at all"_s, u"not a url at all"_s,
         u"https://not a url at all"_s},
        // The host keeps the case it was written in; the key still folds it.
        {u"GitHub.com/Velmora/App"_s, u"App"_s, u"GitHub.com/Velmora/App"_s, u"GitHub.com"_s,
         u"https://github.com/velmora/app"_s},
        {u"https://me@WWW.Example.COM:8443/a?b#c"_s, u"a"_s, u"Example.COM/a"_s,
         u"Example.COM"_s, u"https://me@www.example.com:8443/a?b#c"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(TaskFiles::displayName(c.input), c.displayName);
        EXPECT_EQ(TaskFiles::linkLabel(c.input), c.label);
        EXPECT_EQ(TaskFiles::linkHost(c.input), c.host);
        EXPECT_EQ(TaskFiles::linkKey(c.input), c.key);
    }
}

TEST(TaskFiles, ExtractURLsFromASentence) {
    struct Case {
        QString text;
        QString rest;
        QStringList urls;
    };
    const std::vector<Case> cases{
        {u""_s, u""_s, {}},
        {u"Read https://a.example/x, then www.b.example."_s, u"Read, then."_s,
         {u"https://a.example/x"_s, u"https://www.b.example"_s}},
        {u"(see https://A.example/p) and https://a.example/P again"_s, u"(see ) and again"_s, {u"https://A.example/p"_s}},
        {u"nothing here"_s, u"nothing here"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto extracted = NaturalLanguageTask::extractURLs(c.text);
        EXPECT_EQ(extracted.text, c.rest);
        EXPECT_EQ(extracted.urls, c.urls);
    }
}

QJsonArray json(const char* text) { return QJsonDocument::fromJson(text).array(); }
JSONValue::Array blockArray(const char* text) { return *JSONValue::fromQt(json(text)).asArray(); }

TEST(TaskFiles, RichDescriptionFilesAndLinks) {
    const JSONValue::Array blocks = blockArray(R"([
        3, "stray",
        {"type": "image", "props": {"url": "https://cdn.example/u/1712345678901-photo.png"}},
        {"type": "file", "props": {"url": ""}},
        {"type": "paragraph", "content": [
            {"type": "text", "text": "see "},
            {"type": "link", "href": "https://a.example", "content": [{"type": "text", "text": "A"}, {"type": "text", "text": "B"}]},
            {"type": "link", "href": "", "content": [{"type": "link", "href": "https://inner.example", "content": "in"}]}
        ], "children": [
            {"type": "table", "content": {"rows": [{"cells": [
                [{"type": "link", "href": "https://cell.example", "content": []}],
                {"content": [{"type": "link", "href": "https://obj.example", "content": [{"type": "text", "text": "o"}]}]}
            ]}]}}
        ]}
    ])");
    const RichText::FilesAndLinks found = RichText::filesAndLinks(blocks);
    const QList<RichText::FileRef> files{{u"photo.png"_s, u"https://cdn.example/u/1712345678901-photo.png"_s, Kind::image}};
    EXPECT_EQ(found.files, files);
    const QList<RichText::WrittenLink> links{{u"https://a.example"_s, u"AB"_s},
                                             {u"https://inner.example"_s, u"in"_s},
                                             {u"https://cell.example"_s, u""_s},
                                             {u"https://obj.example"_s, u"o"_s}};
    EXPECT_EQ(found.links, links);
}

TaskAttachment attachment(const char* name, const char* url, AttachmentType type = AttachmentType::file,
                          std::optional<QString> mime = std::nullopt) {
    return {.id = QUuid::fromString(u"8f3c2a1e-0000-4000-8000-000000000001"_s), .taskId = QUuid::createUuid(),
            .fileName = QString::fromUtf8(name), .fileUrl = QString::fromUtf8(url), .fileSize = 42, .fileType = type,
            .mimeType = mime};
}

TEST(TaskFiles, ListMergesSourcesAndKeepsTheFirstOfEachLink) {
    const TaskAttachment upload = attachment("Spec.pdf", "https://Docs.example/spec/");
    TaskAttachment embed = attachment("clip.mp4", "https://video.example/watch", AttachmentType::videoEmbed);
    embed.id = QUuid::fromString(u"8f3c2a1e-0000-4000-8000-000000000002"_s);
    const JSONValue description = JSONValue::fromQt(json(R"([
        {"type": "paragraph", "content": [
            {"type": "link", "href": "www.site.example", "content": [{"type": "text", "text": " www.site.example "}]},
            {"type": "link", "href": "https://named.example/x", "content": [{"type": "text", "text": "\tThe plan "}]},
            {"type": "link", "href": "https://docs.example/spec", "content": [{"type": "text", "text": "dupe"}]}
        ]}
    ])"));
    const QStringList comments{u"also https://www.site.example and site.example and https://site.example/page."_s};

    const QList<TaskFiles::Item> items = TaskFiles::items({upload, embed}, description, comments);
    struct Expected {
        QString id;
        TaskFiles::Source source;
        Kind kind;
        QString name;
        QString url;
    };
    const std::vector<Expected> expected{
        {u"8F3C2A1E-0000-4000-8000-000000000001"_s, TaskFiles::Source::added, Kind::pdf, u"Spec.pdf"_s, u"https://Docs.example/spec/"_s},
        {u"8F3C2A1E-0000-4000-8000-000000000002"_s, TaskFiles::Source::added, Kind::link, u"clip.mp4"_s, u"https://video.example/watch"_s},
        {u"d:https://www.site.example"_s, TaskFiles::Source::description, Kind::link, u"site.example"_s, u"https://www.site.example"_s},
        {u"d:https://named.example/x"_s, TaskFiles::Source::description, Kind::link, u"The plan"_s, u"https://named.example/x"_s},
        {u"c:https://site.example/page"_s, TaskFiles::Source::comment, Kind::link, u"site.example/page"_s, u"https://site.example/page"_s},
    };
    ASSERT_EQ(items.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(items[i].source, expected[i].source);
        EXPECT_EQ(items[i].kind, expected[i].kind);
        EXPECT_EQ(items[i].name, expected[i].name);
        EXPECT_EQ(items[i].url, expected[i].url);
        EXPECT_EQ(items[i].attachment.has_value(), expected[i].source == TaskFiles::Source::added);
    }
    EXPECT_EQ(items[0].size, 42);

    // A description that is not a block array adds nothing.
    EXPECT_EQ(TaskFiles::items({}, JSONValue::string(u"https://a.example"_s), {}).size(), 0);
    EXPECT_EQ(TaskFiles::items({}, std::nullopt, {}).size(), 0);
}

QByteArray pdfWithText(const QString& text) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A6));
        QPainter painter(&writer);
        painter.setFont(QFont(u"DejaVu Sans"_s, 12));
        painter.drawText(QPointF(100, 400), text);
    }
    return bytes;
}

TEST(TaskFiles, TextExtraction) {
    struct Case {
        const char* name;
        QByteArray data;
        KnowledgeTextStatus status;
        QString text;
    };
    const std::vector<Case> cases{
        {"blank.MD", "\n\n  \n\t\n", KnowledgeTextStatus::empty, {}},
        {"notes.txt", "  a \t\xC2\xA0 b\n\n\n\n\nc  ", KnowledgeTextStatus::ok, u"a b\n\nc"_s},
        {"latin.csv", "caf\xE9", KnowledgeTextStatus::ok, u"caf\u00e9"_s},
        {"slides.key", "whatever", KnowledgeTextStatus::unsupported, {}},
        {"broken.pdf", "not a pdf at all", KnowledgeTextStatus::failed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto extracted = TaskFiles::extractText(c.data, QString::fromUtf8(c.name));
        EXPECT_EQ(extracted.status, c.status);
        EXPECT_EQ(extracted.text, c.text);
    }

    const auto pdf = TaskFiles::extractText(pdfWithText(u"Quarterly plan"_s), u"plan.pdf"_s);
    EXPECT_EQ(pdf.status, KnowledgeTextStatus::ok);
    EXPECT_TRUE(pdf.text.contains(u"Quarterly plan"_s)) << pdf.text.toStdString();

    const auto longText = TaskFiles::extractText(QByteArray(TaskFiles::maxExtractedCharacters + 10, 'x'), u"long.txt"_s);
    EXPECT_EQ(longText.text.size(), TaskFiles::maxExtractedCharacters);

    // The cut counts characters: an accented letter written with a combining mark is one, and
    // so is a character outside the basic plane.
    const QString accented = u"e\u0301"_s.repeated(TaskFiles::maxExtractedCharacters + 1);
    EXPECT_EQ(TaskFiles::tidyExtractedText(accented), accented.left(2 * TaskFiles::maxExtractedCharacters));
    const QString clefs = u"\U0001D11E"_s.repeated(TaskFiles::maxExtractedCharacters);
    EXPECT_EQ(TaskFiles::tidyExtractedText(clefs + u"x"_s), clefs);
}

}  // namespace
}  // namespace velmora
