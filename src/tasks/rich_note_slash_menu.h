#pragma once
// The menu that "/" opens in the note editor: the kinds of block to turn the line into, and the
// files to add, filtered by what is typed after the slash. It never takes the focus: the editor
// hands it the arrow keys, Return and Escape while it is open.
#include <QList>
#include <QString>

#include "tasks/rich_note_format.h"
#include "ui/themed.h"

namespace velmora {

class RichNoteSlashMenu : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Item {
        QString title;
        QString symbol;
        NoteBlockType type = NoteBlockType::paragraph;
        int level = 0;
        enum class Action { block, image, file } action = Action::block;
    };
    static const QList<Item>& allItems();
    static QList<Item> matching(const QString& query);

    explicit RichNoteSlashMenu(QWidget* parent = nullptr);

    void setQuery(const QString& query);
    const QList<Item>& items() const { return items_; }
    int current() const { return current_; }
    void move(int by);
    void pick();

    QSize sizeHint() const override;

signals:
    void picked(const RichNoteSlashMenu::Item& item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int rowAt(double y) const;

    QList<Item> items_;
    int current_ = 0;
};

}  // namespace velmora
