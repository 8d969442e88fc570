#pragma once
// The task sheet's note editor: a RichNoteEditor for one task at a time, as tall as its content
// (never less than 190 pixels), handing every edit to the sheet with the task it belongs to,
// storing placed files through the sheet's upload and opening web links through the sheet.
//
// The sheet calls setNote whenever it redraws. Only a new task id reloads the editor: the
// sheet's own saves change the stored document while the user types, and reloading then would
// lose the cursor and the undo history. An appearance change only repaints.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "foundation/json_value.h"
#include "tasks/rich_note_editor.h"
#include "ui/themed.h"

namespace velmora {

class KitLabel;

class RichNoteEditorView : public Themed<QWidget> {
    Q_OBJECT
public:
    using OnChange = std::function<void(QUuid taskId, const JSONValue& document, const QString& plainText)>;
    // Stores a file and answers its address; throws when it could not.
    using Upload = std::function<QCoro::Task<QUrl>(QUuid taskId, QString fileName, QByteArray bytes)>;
    using OpenURL = std::function<void(const QUrl&)>;
    struct Hooks {
        OnChange onChange;
        Upload upload;
        OpenURL openURL;
    };

    static constexpr double minimumEditorHeight = 190;
    static constexpr qint64 fileLimit = 52'428'800;  // bytes; larger files are refused unread
    static const QString& uploadFailure();           // "That upload didn't go through."

    explicit RichNoteEditorView(Hooks hooks, QWidget* parent = nullptr);

    void setNote(QUuid taskId, const std::optional<JSONValue>& document, const std::optional<QString>& fallbackText);
    QUuid taskId() const { return taskId_; }
    int loads() const { return loads_; }

    double editorHeight() const { return height_; }
    // The editor's next height for a content height, or none when it stays (under 1 pixel).
    static std::optional<double> nextHeight(double current, double content);

    RichNoteEditor* editor() const { return editor_; }
    QString status() const;

    // The file's bytes, or none when it is over the limit (checked before reading) or unreadable.
    static std::optional<QByteArray> readFile(const NoteFile& file);
    // The block an uploaded file becomes: an image, video, audio or file block with a fresh id.
    static JSONValue fileBlock(const QString& name, const QUrl& url);

    // Uploads the files one by one and puts each stored file's block where it was placed.
    QCoro::Task<void> addFiles(QList<NoteFile> files, int position);

signals:
    void editorHeightChanged(double height);

private:
    void contentChanged();
    void refreshHeight();
    void setStatus(const QString& text);

    Hooks hooks_;
    RichNoteEditor* editor_;
    KitLabel* status_;
    QUuid taskId_;
    bool hasNote_ = false;
    int loads_ = 0;
    bool loading_ = false;
    double height_ = minimumEditorHeight;
};

}  // namespace velmora
