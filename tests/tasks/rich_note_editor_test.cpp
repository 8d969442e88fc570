// The note editor as the sheet hosts it: reloads only for another task, posts edits with its
// task's id and never on load, grows with its content, passes the wheel on, opens only web
// links, and stores placed files (refusing large ones unread, dropping late ones).
#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include "foundation/uuid_source.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"
#include "tasks/rich_note_editor_view.h"
#include "tasks/rich_note_slash_menu.h"
#include "ui/testing/snapshot.h"
#include "ui/theme.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid taskA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid taskB = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-00000000000b}"_s);

JSONValue json(const char* text) { return decodeJsonBytes<JSONValue>(QByteArray(text)); }

const char* sample = R"([
 {"id": "h", "type": "heading", "props": {"level": 1}, "content": [{"type": "text", "text": "Launch plan", "styles": {}}], "children": []},
 {"id": "p", "type": "paragraph", "content": [{"type": "text", "text": "We ship on ", "styles": {}}, {"type": "text", "text": "Friday", "styles": {"bold": true}},
   {"type": "text", "text": " — see ", "styles": {}}, {"type": "link", "href": "https://example.com/brief", "content": [{"type": "text", "text": "the brief", "styles": {}}]}], "children": []},
 {"id": "c1", "type": "checkListItem", "props": {"checked": true}, "content": [{"type": "text", "text": "Book the venue", "styles": {}}], "children": []},
 {"id": "c2", "type": "checkListItem", "props": {"checked": false}, "content": [{"type": "text", "text": "Print the badges", "styles": {}}], "children": []},
 {"id": "n1", "type": "numberedListItem", "content": [{"type": "text", "text": "Rehearse", "styles": {}}], "children": [
   {"id": "b1", "type": "bulletListItem", "content": [{"type": "text", "text": "with the whole team", "styles": {"italic": true}}], "children": []}]},
 {"id": "n2", "type": "numberedListItem", "content": [{"type": "text", "text": "Go live", "styles": {}}], "children": []},
 {"id": "q", "type": "quote", "content": [{"type": "text", "text": "Done is better than perfect.", "styles": {}}], "children": []},
 {"id": "k", "type": "codeBlock", "props": {"language": "sh"}, "content": [{"type": "text", "text": "make release\nmake deploy", "styles": {}}], "children": []},
 {"id": "i", "type": "image", "props": {"url": "https://cdn.example.com/a/1712345678901-stage-plan.png", "name": "stage-plan.png"}, "children": []},
 {"id": "t", "type": "table", "content": {"type": "tableContent", "rows": [{"cells": []}, {"cells": []}]}, "children": []}
])";

struct Change {
    QUuid task;
    JSONValue document;
    QString plain;
};

struct EditorViewTest : ::testing::Test {
    SequenceUuidSource ids;
    ScopedUuidSource scopedIds{ids};
    QList<Change> changes;
    QList<QUrl> opened;
    QList<QString> uploadedNames;
    std::function<QCoro::Task<QUrl>(QUuid, QString, QByteArray)> uploader = [this](QUuid, QString name, QByteArray) -> QCoro::Task<QUrl> {
        uploadedNames.append(name);
        co_return QUrl(u"https://cdn.example.com/a/"_s + name);
    };
    RichNoteEditorView view{{
        .onChange = [this](QUuid task, const JSONValue& document, const QString& plain) { changes.append({task, document, plain}); },
        .upload = [this](QUuid task, QString name, QByteArray bytes) { return uploader(task, std::move(name), std::move(bytes)); },
        .openURL = [this](const QUrl& url) { opened.append(url); },
    }};

    RichNoteEditor& editor() { return *view.editor(); }
    QTextDocument& text() { return *view.editor()->document(); }
    const JSONValue::Array& blocks(const JSONValue& value) { return *value.asArray(); }
};

TEST_F(EditorViewTest, OnlyANewTaskReloadsAndLoadingPostsNothing) {
    view.setNote(taskA, json(sample), u"fallback"_s);
    EXPECT_EQ(view.loads(), 1);
    const QString shown = text().toPlainText();
    // The sheet's own saves come back as a new stored document for the same task: ignored.
    view.setNote(taskA, json(R"([{"id": "z", "type": "paragraph", "content": "Other"}])"), std::nullopt);
    EXPECT_EQ(view.loads(), 1);
    EXPECT_EQ(text().toPlainText(), shown);
    view.setNote(taskB, json(R"([{"id": "z", "type": "paragraph", "content": "Other"}])"), std::nullopt);
    EXPECT_EQ(view.loads(), 2);
    EXPECT_EQ(text().toPlainText(), u"Other"_s);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(EditorViewTest, EveryEditCarriesTheEditorsTaskAndTheWholeDocument) {
    view.resize(520, 400);
    view.show();
    view.setNote(taskA, json(sample), std::nullopt);
    QTextCursor cursor(text().findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor().setTextCursor(cursor);
    QTest::keyClicks(&editor(), u"!"_s);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].task, taskA);
    EXPECT_EQ(blocks(changes[0].document).size(), blocks(json(sample)).size());
    EXPECT_EQ(blocks(changes[0].document)[0], blocks(json(sample))[0]);
    EXPECT_TRUE(changes[0].plain.contains(u"the brief!"_s)) << changes[0].plain.toStdString();

    view.setNote(taskB, json(sample), std::nullopt);
    QTest::keyClicks(&editor(), u"x"_s);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[1].task, taskB);
}

TEST_F(EditorViewTest, AnAppearanceChangeRestylesWithoutReloadingOrPosting) {
    view.show();
    view.setNote(taskA, json(sample), std::nullopt);
    QTest::keyClicks(&editor(), u"a"_s);
    ASSERT_EQ(changes.size(), 1);
    {
        ScopedAppearance dark(ColorScheme::dark);
        QApplication::processEvents();
        ScopedAppearance light(ColorScheme::light);
        QApplication::processEvents();
    }
    EXPECT_EQ(view.loads(), 1);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(text().isUndoAvailable());
}

TEST_F(EditorViewTest, HeightIsTheContentRoundedUpNeverUnder190AndIgnoresSubPixelChanges) {
    struct Case {
        double current, content;
        std::optional<double> next;
    };
    for (const Case& c : std::initializer_list<Case>{{190, 120, std::nullopt},
                                                     {190, 300.2, 301},
                                                     {301, 300.5, std::nullopt},
                                                     {301, 301.4, 302},
                                                     {301, 100, 190},
                                                     {190, 190.0, std::nullopt},
                                                     {190, 190.01, 191}})
        EXPECT_EQ(RichNoteEditorView::nextHeight(c.current, c.content), c.next) << c.current << " " << c.content;

    view.resize(420, 200);
    view.show();
    view.setNote(taskA, std::nullopt, std::nullopt);
    EXPECT_EQ(view.editorHeight(), 190);
    view.setNote(taskB, json(sample), std::nullopt);
    QApplication::processEvents();
    EXPECT_GT(view.editorHeight(), 190);
    EXPECT_EQ(view.editorHeight(), std::ceil(editor().contentHeight()));
    EXPECT_EQ(editor().height(), static_cast<int>(view.editorHeight()));
}

TEST_F(EditorViewTest, TheWheelScrollsTheSheetNotTheEditor) {
    QScrollArea sheet;
    sheet.resize(500, 200);
    sheet.setWidgetResizable(true);
    auto* host = new RichNoteEditorView({}, nullptr);
    sheet.setWidget(host);
    sheet.show();
    host->setNote(taskA, json(sample), std::nullopt);
    test::drain();
    ASSERT_GT(sheet.verticalScrollBar()->maximum(), 0);
    QWidget* target = host->editor()->viewport();
    const QPointF at(20, 20);
    // As the application delivers a wheel event from the window system: to the widget under
    // the pointer, then up through its parents until one takes it.
    QPoint local = at.toPoint();
    for (QWidget* w = target; w; w = w->parentWidget()) {
        QWheelEvent wheel(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        if (QApplication::sendEvent(w, &wheel) && wheel.isAccepted()) {
            EXPECT_NE(w, target);
            EXPECT_NE(w, static_cast<QWidget*>(host->editor()));
            break;
        }
        local = w->mapToParent(local);
    }
    EXPECT_GT(sheet.verticalScrollBar()->value(), 0);
    EXPECT_EQ(host->editor()->verticalScrollBar()->value(), 0);
}

TEST_F(EditorViewTest, WebAndMailLinksOpenOutsideFileLinksOpenNothing) {
    view.setNote(taskA, json(sample), std::nullopt);
    for (const QString& href : {u"https://example.com/brief"_s, u"file:///etc/hosts"_s, u"mailto:ana@example.com"_s,
                                u"notes/readme.txt"_s, u"javascript:alert(1)"_s, u"http://"_s})
        emit editor().linkOpened(href);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(u"https://example.com/brief"_s), QUrl(u"mailto:ana@example.com"_s)}));
}

TEST_F(EditorViewTest, AValueThatIsNotAListIsReadOnlyAndNeverWritten) {
    view.show();
    view.setNote(taskA, json(R"({"type": "doc", "content": [{"type": "paragraph"}]})"), u"fallback"_s);
    EXPECT_TRUE(editor().isReadOnly());
    QTest::keyClicks(&editor(), u"typed"_s);
    QTextCursor(&text()).insertText(u"forced"_s);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(EditorViewTest, SlashOpensTheMenuAndPickingTurnsTheLineIntoThatKind) {
    view.resize(520, 400);
    view.show();
    view.setNote(taskA, std::nullopt, std::nullopt);
    editor().setFocus();
    QTest::keyClicks(&editor(), u"/"_s);
    ASSERT_TRUE(editor().isSlashMenuOpen());
    EXPECT_EQ(editor().slashMenu()->items().size(), RichNoteSlashMenu::allItems().size());
    QTest::keyClicks(&editor(), u"check"_s);
    ASSERT_EQ(editor().slashMenu()->items().size(), 1);
    EXPECT_EQ(editor().slashMenu()->items()[0].title, u"Checklist"_s);
    QTest::keyClick(&editor(), Qt::Key_Return);
    EXPECT_FALSE(editor().isSlashMenuOpen());
    QTest::keyClicks(&editor(), u"Buy milk"_s);
    QTest::keyClick(&editor(), Qt::Key_Return);
    QTest::keyClicks(&editor(), u"Buy eggs"_s);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().document,
              json(R"([{"id": "00000000-0000-4000-8000-000000000001", "type": "checkListItem", "props": {"checked": false},
                        "content": [{"type": "text", "text": "Buy milk", "styles": {}}], "children": []},
                       {"id": "00000000-0000-4000-8000-000000000002", "type": "checkListItem", "props": {"checked": false},
                        "content": [{"type": "text", "text": "Buy eggs", "styles": {}}], "children": []}])"));
    editor().toggleChecked(0);
    EXPECT_EQ(editor().markers(), (QStringList{u"☑"_s, u"☐"_s}));
    // Return on an empty item ends the list; "# " makes a heading.
    QTest::keyClick(&editor(), Qt::Key_Return);
    QTest::keyClick(&editor(), Qt::Key_Return);
    QTest::keyClicks(&editor(), u"# Title"_s);
    const JSONValue::Array& last = blocks(changes.last().document);
    ASSERT_EQ(last.size(), 3);
    EXPECT_EQ(last[2].asObject()->value(u"type"_s), JSONValue::string(u"heading"_s));
    EXPECT_EQ(last[2].asObject()->value(u"content"_s), json(R"([{"type": "text", "text": "Title", "styles": {}}])"));
}

TEST_F(EditorViewTest, NumbersFollowDepthAndRestartAfterOtherBlocks) {
    view.setNote(taskA, json(R"([{"type": "numberedListItem", "content": "a", "children": [{"type": "numberedListItem", "content": "a1"}]},
                                  {"type": "numberedListItem", "content": "b", "children": [{"type": "bulletListItem", "content": "b1"}, {"type": "numberedListItem", "content": "b2"}]},
                                  {"type": "paragraph", "content": "break"},
                                  {"type": "numberedListItem", "content": "c"}])"),
                 std::nullopt);
    EXPECT_EQ(editor().markers(), (QStringList{u"1."_s, u"1."_s, u"2."_s, u"•"_s, u"1."_s, QString(), u"1."_s}));
}

TEST_F(EditorViewTest, FilesOverTheLimitAreRefusedBeforeReading) {
    QTemporaryDir dir;
    QFile file(dir.filePath(u"big.bin"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(RichNoteEditorView::fileLimit + 1));
    file.close();
    EXPECT_FALSE(RichNoteEditorView::readFile({u"big.bin"_s, file.fileName(), {}}));
    ASSERT_TRUE(file.resize(RichNoteEditorView::fileLimit));
    const std::optional<QByteArray> exact = RichNoteEditorView::readFile({u"big.bin"_s, file.fileName(), {}});
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), RichNoteEditorView::fileLimit);
    EXPECT_FALSE(RichNoteEditorView::readFile({u"gone"_s, dir.filePath(u"missing"_s), {}}));
    EXPECT_TRUE(RichNoteEditorView::readFile({u"empty"_s, {}, {}}));

    view.setNote(taskA, std::nullopt, std::nullopt);
    ASSERT_TRUE(file.resize(RichNoteEditorView::fileLimit + 1));
    test::finish(view.addFiles({{u"big.bin"_s, file.fileName(), {}}}, 0));
    EXPECT_TRUE(uploadedNames.isEmpty());
    EXPECT_EQ(view.status(), u"That upload didn't go through."_s);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(EditorViewTest, AStoredFileBecomesABlockOfItsKindAndAFailureSaysSo) {
    view.setNote(taskA, json(R"([{"id": "p", "type": "paragraph", "content": "Before"}])"), std::nullopt);
    test::finish(view.addFiles({{u"stage.png"_s, {}, "PNG"}, {u"notes.pdf"_s, {}, "%PDF"}, {u"memo.m4a"_s, {}, "m4a"}},
                               text().characterCount() - 1));
    EXPECT_EQ(uploadedNames, (QStringList{u"stage.png"_s, u"notes.pdf"_s, u"memo.m4a"_s}));
    ASSERT_FALSE(changes.isEmpty());
    const JSONValue::Array& saved = blocks(changes.last().document);
    ASSERT_EQ(saved.size(), 5) << encodeJsonBytes(changes.last().document).toStdString();
    EXPECT_EQ(saved[1], json(R"({"id": "00000000-0000-4000-8000-000000000001", "type": "image",
                                  "props": {"name": "stage.png", "url": "https://cdn.example.com/a/stage.png"}, "children": []})"));
    EXPECT_EQ(saved[2].asObject()->value(u"type"_s), JSONValue::string(u"file"_s));
    EXPECT_EQ(saved[3].asObject()->value(u"type"_s), JSONValue::string(u"audio"_s));
    EXPECT_EQ(view.status(), QString());

    uploader = [](QUuid, QString, QByteArray) -> QCoro::Task<QUrl> { throw std::runtime_error("storage refused"); co_return QUrl(); };
    const qsizetype before = changes.size();
    test::finish(view.addFiles({{u"clip.mov"_s, {}, "mov"}}, 0));
    EXPECT_EQ(view.status(), u"That upload didn't go through."_s);
    EXPECT_EQ(changes.size(), before);
}

TEST_F(EditorViewTest, AnUploadEndingAfterATaskSwitchInsertsNothing) {
    QTimer landed;
    landed.setSingleShot(true);
    uploader = [&landed](QUuid, QString name, QByteArray) -> QCoro::Task<QUrl> {
        co_await qCoro(&landed, &QTimer::timeout);
        co_return QUrl(u"https://cdn.example.com/a/"_s + name);
    };
    view.setNote(taskA, json(R"([{"id": "p", "type": "paragraph", "content": "A's note"}])"), std::nullopt);
    auto upload = test::start(view.addFiles({{u"late.png"_s, {}, "PNG"}}, 0));
    view.setNote(taskB, json(R"([{"id": "q", "type": "paragraph", "content": "B's note"}])"), std::nullopt);
    landed.start(0);
    ASSERT_TRUE(test::runUntil([&] { return upload->done; }));
    EXPECT_EQ(text().toPlainText(), u"B's note"_s);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(EditorViewTest, DrawsInBothAppearances) {
    view.setNote(taskA, json(sample), std::nullopt);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = renderSnapshot(view, {.size = {560, 640}, .scheme = scheme});
        EXPECT_FALSE(image.isNull());
        saveSnapshot(image, scheme == ColorScheme::dark ? u"rich-note-editor-dark"_s : u"rich-note-editor-light"_s);
    }
    EXPECT_EQ(view.loads(), 1);
    EXPECT_TRUE(changes.isEmpty());
}

}  // namespace
}  // namespace velmora
