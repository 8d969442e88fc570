#include "tasks/rich_note_editor_view.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

#include "foundation/uuid_source.h"
#include "foundation/uuid_text.h"
#include "models/task_attachment.h"
#include "models/task_file_kind.h"
#include "ui/palette.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

const QString& RichNoteEditorView::uploadFailure() {
    static const QString text = u"That upload didn't go through."_s;
    return text;
}

RichNoteEditorView::RichNoteEditorView(Hooks hooks, QWidget* parent) : Themed(parent), hooks_(std::move(hooks)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    editor_ = new RichNoteEditor(this);
    editor_->setFixedHeight(static_cast<int>(height_));
    layout->addWidget(editor_);
    status_ = new KitLabel(QString(), ShellFont::caption, ShellPalette::muted, this);
    status_->hide();
    layout->addWidget(status_);
    layout->addStretch(1);
    connect(editor_->document(), &QTextDocument::contentsChanged, this, &RichNoteEditorView::contentChanged);
    connect(editor_, &RichNoteEditor::contentHeightChanged, this, &RichNoteEditorView::refreshHeight);
    connect(editor_, &RichNoteEditor::linkOpened, this, [this](const QString& href) {
        // Web and mail links leave the app; file links open nothing.
        if (const std::optional<QUrl> url = openableLink(href); url && hooks_.openURL) hooks_.openURL(*url);
    });
    connect(editor_, &RichNoteEditor::filesOffered, this,
            [this](const QList<NoteFile>& files, int position) { addFiles(files, position); });
}

void RichNoteEditorView::setNote(QUuid taskId, const std::optional<JSONValue>& document,
                                 const std::optional<QString>& fallbackText) {
    if (hasNote_ && taskId == taskId_) return;
    hasNote_ = true;
    taskId_ = taskId;
    ++loads_;
    setStatus({});
    loading_ = true;
    editor_->load(document, fallbackText);
    loading_ = false;
    refreshHeight();
}

void RichNoteEditorView::contentChanged() {
    if (loading_ || !hasNote_ || !editor_->note().isWritable()) return;
    const std::optional<RichNoteDocument::Snapshot> now = editor_->note().takeChange();
    if (now && hooks_.onChange) hooks_.onChange(taskId_, now->document, now->plain);
}

std::optional<double> RichNoteEditorView::nextHeight(double current, double content) {
    const double wanted = std::max(minimumEditorHeight, std::ceil(content));
    if (std::abs(wanted - current) < 1) return std::nullopt;
    return wanted;
}

void RichNoteEditorView::refreshHeight() {
    const std::optional<double> next = nextHeight(height_, editor_->contentHeight());
    if (!next) return;
    height_ = *next;
    editor_->setFixedHeight(static_cast<int>(height_));
    emit editorHeightChanged(height_);
}

QString RichNoteEditorView::status() const { return status_->text(); }

void RichNoteEditorView::setStatus(const QString& text) {
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
}

std::optional<QByteArray> RichNoteEditorView::readFile(const NoteFile& file) {
    if (file.path.isEmpty()) {
        if (file.bytes.size() > fileLimit) return std::nullopt;
        return file.bytes;
    }
    const QFileInfo info(file.path);
    if (!info.isFile() || info.size() > fileLimit) return std::nullopt;
    QFile in(file.path);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    // Read one byte past the limit, in case the file grew since it was measured.
    QByteArray bytes = in.read(fileLimit + 1);
    if (bytes.size() > fileLimit || in.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

JSONValue RichNoteEditorView::fileBlock(const QString& name, const QUrl& url) {
    QString type = u"file"_s;
    switch (TaskFiles::kind(name, mimeTypeForFileName(name))) {
    case TaskFiles::Kind::image: type = u"image"_s; break;
    case TaskFiles::Kind::video: type = u"video"_s; break;
    case TaskFiles::Kind::audio: type = u"audio"_s; break;
    default: break;
    }
    return JSONValue::object({{u"id"_s, JSONValue::string(uuidLower(UuidSource::system().next()))},
                              {u"type"_s, JSONValue::string(type)},
                              {u"props"_s, JSONValue::object({{u"name"_s, JSONValue::string(name)},
                                                              {u"url"_s, JSONValue::string(url.toString(QUrl::FullyEncoded))}})},
                              {u"children"_s, JSONValue::array({})}});
}

QCoro::Task<void> RichNoteEditorView::addFiles(QList<NoteFile> files, int position) {
    QPointer<RichNoteEditorView> self(this);
    const int load = loads_;
    const QUuid task = taskId_;
    // Follows edits made while the files travel, so each lands where it was placed.
    QTextCursor at(editor_->document());
    at.setPosition(std::clamp(position, 0, editor_->document()->characterCount() - 1));
    for (const NoteFile& file : files) {
        const QString name = file.name.isEmpty() ? u"file"_s : file.name;
        const std::optional<QByteArray> bytes = readFile(file);
        if (!bytes || !hooks_.upload) {
            setStatus(uploadFailure());
            continue;
        }
        setStatus(u"Uploading %1…"_s.arg(name));
        std::optional<QUrl> stored;
        try {
            stored = co_await hooks_.upload(task, name, *bytes);
        } catch (...) {
        }
        // A file that lands after the sheet moved to another task belongs to no note shown here.
        if (!self || self->loads_ != load) co_return;
        if (!stored || !stored->isValid()) {
            setStatus(uploadFailure());
            continue;
        }
        setStatus({});
        editor_->insertFileBlock(at.position(), fileBlock(name, *stored));
        at.setPosition(editor_->textCursor().position());
    }
}

}  // namespace velmora
