#pragma once
// The note's editing surface: a text edit over a RichNoteDocument. It draws block markers
// (bullets, numbers, check boxes), quote bars, code backgrounds and cards itself, keeps its
// look in a highlighter (so an appearance change never touches the document), never scrolls
// (the wheel goes to whatever holds it; it is as tall as its content), and offers files and
// links to its host rather than handling them.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTextEdit>

#include <functional>
#include <memory>

#include "tasks/rich_note_document.h"
#include "ui/themed.h"

namespace velmora {

class RichNoteSlashMenu;
class NoteHighlighter;
class NoteCardObject;

// A file the user placed in the note: a local path (read only after its size is checked) or
// bytes already in memory (a pasted picture).
struct NoteFile {
    QString name;
    QString path;
    QByteArray bytes;
    friend bool operator==(const NoteFile&, const NoteFile&) = default;
};

class RichNoteEditor : public Themed<QTextEdit> {
    Q_OBJECT
public:
    explicit RichNoteEditor(QWidget* parent = nullptr);
    ~RichNoteEditor() override;

    void load(const std::optional<JSONValue>& document, const std::optional<QString>& fallbackText);
    RichNoteDocument& note() { return *note_; }
    const RichNoteDocument& note() const { return *note_; }

    // The height that shows every line, in pixels.
    double contentHeight() const;

    // Turns the cursor's block into another kind, keeping its text and where it came from.
    void setBlockType(NoteBlockType type, int level = 0);
    void toggleFlag(NoteFormat::Flag flag);
    void indent(int by);
    // Flips the check box of the block at the position.
    void toggleChecked(int position);
    // Puts an uploaded file's block where the file was placed.
    void insertFileBlock(int position, const JSONValue& block);

    RichNoteSlashMenu* slashMenu() const { return menu_; }
    bool isSlashMenuOpen() const;

    // The marker drawn in front of every block, in order ("•", "3.", "☐", "☑" or "").
    QStringList markers() const;

    // Asks the host for files to add (Image and File of the "/" menu); defaults to a file dialog.
    using FileChooser = std::function<QStringList(bool imagesOnly)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

signals:
    void filesOffered(const QList<NoteFile>& files, int position);
    void linkOpened(const QString& href);
    void contentHeightChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void paletteChanged() override;

private:
    bool handleReturn(bool shift);
    bool handleBackspace();
    bool applyTypedShortcut();
    void openSlashMenu();
    void updateSlashMenu();
    void closeSlashMenu();
    void pickFromMenu(NoteBlockType type, int level, int action);
    void placeMenu();
    void insertPlainText(const QString& text);
    QTextBlock checkBoxAt(const QPointF& viewportPoint) const;
    QRectF checkBoxRect(const QTextBlock& block) const;
    QString anchorAtPoint(const QPointF& viewportPoint) const;
    const JSONValue* cardAt(const QPointF& viewportPoint) const;

    std::unique_ptr<RichNoteDocument> note_;
    NoteHighlighter* highlighter_;
    NoteCardObject* cards_;
    RichNoteSlashMenu* menu_;
    int slashPosition_ = -1;  // where the "/" that opened the menu sits
    FileChooser chooser_;
};

}  // namespace velmora
