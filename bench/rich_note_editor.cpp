// A 2,000-block note: decoding its JSON, building the editor's document from it (layout aside),
// and one keystroke in the editor as the sheet hosts it (the relayout, the new document and its
// plain text handed on). Limits: building ≤ 3× decoding; a keystroke ≤ 4 ms.
#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include "foundation/json_value.h"
#include "platform/app_fonts.h"
#include "tasks/rich_note_document.h"
#include "tasks/rich_note_editor_view.h"
#include "ui/theme.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

// Headings, paragraphs with styled runs and links, nested lists, checks, quotes, code, a table
// and an image now and then, as long notes hold them.
QByteArray longNote(int blocks) {
    QByteArray out = "[";
    for (int i = 0; i < blocks; ++i) {
        if (i) out += ',';
        const QByteArray id = "\"id\": \"" + QByteArray::number(i) + "-0000-4000-8000-000000000000\"";
        const QByteArray text = "\"content\": [{\"type\": \"text\", \"text\": \"Line " + QByteArray::number(i) +
                                " of the plan, with enough words to wrap once on a narrow sheet\", \"styles\": {}}, "
                                "{\"type\": \"text\", \"text\": \" and a bold end\", \"styles\": {\"bold\": true, \"textColor\": \"red\"}}, "
                                "{\"type\": \"link\", \"href\": \"https://example.com/" + QByteArray::number(i) +
                                "\", \"content\": [{\"type\": \"text\", \"text\": \" link\", \"styles\": {}}]}]";
        switch (i % 10) {
        case 0: out += "{" + id + ", \"type\": \"heading\", \"props\": {\"level\": 2}, " + text + ", \"children\": []}"; break;
        case 1: case 2: case 3: out += "{" + id + ", \"type\": \"paragraph\", \"props\": {\"textColor\": \"default\"}, " + text + ", \"children\": []}"; break;
        case 4: out += "{" + id + ", \"type\": \"bulletListItem\", \"props\": {}, " + text + ", \"children\": [{\"id\": \"c" +
                       QByteArray::number(i) + "\", \"type\": \"numberedListItem\", \"props\": {}, " + text + ", \"children\": []}]}"; ++i; break;
        case 6: out += "{" + id + ", \"type\": \"checkListItem\", \"props\": {\"checked\": true}, " + text + ", \"children\": []}"; break;
        case 7: out += "{" + id + ", \"type\": \"quote\", \"props\": {}, " + text + ", \"children\": []}"; break;
        case 8: out += "{" + id + ", \"type\": \"codeBlock\", \"props\": {\"language\": \"sh\"}, \"content\": [{\"type\": \"text\", \"text\": \"make\\nmake test\", \"styles\": {}}], \"children\": []}"; break;
        default:
            out += i % 20 == 9 ? "{" + id + ", \"type\": \"table\", \"props\": {}, \"content\": {\"type\": \"tableContent\", \"rows\": [{\"cells\": [[{\"type\": \"text\", \"text\": \"a\", \"styles\": {}}]]}]}, \"children\": []}"
                               : "{" + id + ", \"type\": \"image\", \"props\": {\"url\": \"https://cdn.example.com/p" + QByteArray::number(i) + ".png\", \"name\": \"p.png\"}, \"children\": []}";
        }
    }
    return out + "]";
}

const QByteArray& note() {
    static const QByteArray bytes = longNote(2000);
    return bytes;
}

void BM_DecodeNoteJson(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decodeJsonBytes<JSONValue>(note()));
}
BENCHMARK(BM_DecodeNoteJson)->Unit(benchmark::kMillisecond);

void BM_BuildEditorDocument(benchmark::State& state) {
    const JSONValue value = decodeJsonBytes<JSONValue>(note());
    QTextDocument text;
    RichNoteDocument doc(text);
    for (auto _ : state) {
        doc.load(value, std::nullopt);
        benchmark::DoNotOptimize(text.blockCount());
    }
    state.counters["blocks"] = text.blockCount();
}
BENCHMARK(BM_BuildEditorDocument)->Unit(benchmark::kMillisecond);

void BM_Keystroke(benchmark::State& state) {
    qsizetype handed = 0;
    RichNoteEditorView view({.onChange = [&](QUuid, const JSONValue&, const QString& plain) { handed += plain.size(); }});
    view.resize(640, 800);
    view.show();
    view.setNote(QUuid::createUuid(), decodeJsonBytes<JSONValue>(note()), std::nullopt);
    RichNoteEditor& editor = *view.editor();
    QTextCursor cursor(editor.document()->findBlockByNumber(editor.document()->blockCount() / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
    QApplication::processEvents();
    for (auto _ : state) {
        editor.textCursor().insertText(u"x"_s);
        benchmark::DoNotOptimize(editor.contentHeight());
    }
    state.counters["handed"] = static_cast<double>(handed);
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

// The part of a keystroke that is ours: reading the editor back into the stored document.
void BM_SnapshotOnly(benchmark::State& state) {
    RichNoteEditorView view({});
    view.resize(640, 800);
    view.show();
    view.setNote(QUuid::createUuid(), decodeJsonBytes<JSONValue>(note()), std::nullopt);
    QApplication::processEvents();
    for (auto _ : state) benchmark::DoNotOptimize(view.editor()->note().snapshot());
}
BENCHMARK(BM_SnapshotOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmora::installAppFont();
    velmora::Theme::shared();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
