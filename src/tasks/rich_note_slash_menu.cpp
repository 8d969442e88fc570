#include "tasks/rich_note_slash_menu.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/solid_shadow.h"
#include "ui/symbols.h"
#include "ui/tokens.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
constexpr double rowHeight = 30;
constexpr double padding = 6;
constexpr double menuWidth = 230;
const TextStyle titleStyle = ShellFont::body;
}  // namespace

const QList<RichNoteSlashMenu::Item>& RichNoteSlashMenu::allItems() {
    using A = Item::Action;
    static const QList<Item> items{
        {u"Text"_s, u"text.alignleft"_s, NoteBlockType::paragraph, 0, A::block},
        {u"Heading 1"_s, u"number"_s, NoteBlockType::heading, 1, A::block},
        {u"Heading 2"_s, u"number"_s, NoteBlockType::heading, 2, A::block},
        {u"Heading 3"_s, u"number"_s, NoteBlockType::heading, 3, A::block},
        {u"Bulleted list"_s, u"list.bullet"_s, NoteBlockType::bullet, 0, A::block},
        {u"Numbered list"_s, u"list.number"_s, NoteBlockType::numbered, 0, A::block},
        {u"Checklist"_s, u"checklist"_s, NoteBlockType::check, 0, A::block},
        {u"Quote"_s, u"text.bubble"_s, NoteBlockType::quote, 0, A::block},
        {u"Code"_s, u"chevron.left.forwardslash.chevron.right"_s, NoteBlockType::code, 0, A::block},
        {u"Image"_s, u"photo"_s, NoteBlockType::card, 0, A::image},
        {u"File"_s, u"paperclip"_s, NoteBlockType::card, 0, A::file},
    };
    return items;
}

QList<RichNoteSlashMenu::Item> RichNoteSlashMenu::matching(const QString& query) {
    QList<Item> out;
    const QString wanted = query.trimmed();
    for (const Item& item : allItems()) {
        if (wanted.isEmpty() || item.title.contains(wanted, Qt::CaseInsensitive) ||
            QString(item.title).remove(u' ').contains(wanted, Qt::CaseInsensitive))
            out.append(item);
    }
    return out;
}

RichNoteSlashMenu::RichNoteSlashMenu(QWidget* parent) : Themed(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setQuery({});
}

void RichNoteSlashMenu::setQuery(const QString& query) {
    items_ = matching(query);
    current_ = 0;
    resize(sizeHint());
    update();
}

void RichNoteSlashMenu::move(int by) {
    if (items_.isEmpty()) return;
    current_ = static_cast<int>((current_ + by + items_.size()) % items_.size());
    update();
}

void RichNoteSlashMenu::pick() {
    if (current_ >= 0 && current_ < items_.size()) emit picked(items_[current_]);
}

QSize RichNoteSlashMenu::sizeHint() const {
    const double rows = std::max<qsizetype>(items_.size(), 1);
    return QSize(static_cast<int>(menuWidth), static_cast<int>(rows * rowHeight + 2 * padding + 3));
}

int RichNoteSlashMenu::rowAt(double y) const {
    const int row = static_cast<int>((y - padding) / rowHeight);
    return row >= 0 && row < items_.size() ? row : -1;
}

void RichNoteSlashMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(0.5, 0.5, menuWidth - 1, height() - 4);
    paintSolidShadow(p, continuousRoundedRect(card, Radius::card), {.color = ShellPalette::line, .offset = 3});
    fillRoundedRect(p, card, CornerRadii::all(Radius::card), ShellPalette::surface);
    strokeRoundedRectInside(p, card, CornerRadii::all(Radius::card), ShellPalette::line, 1);
    if (items_.isEmpty()) {
        p.setPen(ShellPalette::muted.resolve());
        drawTextInRect(p, card.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, titleStyle, u"No matches"_s);
        return;
    }
    for (int i = 0; i < items_.size(); ++i) {
        const QRectF row(padding, padding + i * rowHeight, menuWidth - 2 * padding - 1, rowHeight);
        if (i == current_) fillRoundedRect(p, row, CornerRadii::all(Radius::control), ShellPalette::wash);
        const QRectF icon(row.left() + 6, row.center().y() - 8, 16, 16);
        Symbols::paint(p, icon, items_[i].symbol, ShellPalette::muted.resolve());
        p.setPen(ShellPalette::ink.resolve());
        drawTextInRect(p, row.adjusted(30, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, titleStyle, items_[i].title);
    }
}

void RichNoteSlashMenu::mouseMoveEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().y());
    if (row >= 0 && row != current_) {
        current_ = row;
        update();
    }
}

void RichNoteSlashMenu::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().y());
    if (row < 0) return;
    current_ = row;
    pick();
}

}  // namespace velmora
