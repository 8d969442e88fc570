#include "shell/global_toolbar.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QShortcut>

#include "shell/outside_link.h"
#include "ui/key_hint.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/shell_button.h"
#include "ui/split_menu_button.h"
#include "ui/symbols.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

ToolbarSearchField::ToolbarSearchField(QWidget* parent) : Themed<QAbstractButton>(parent) {
    setText(u"Search…"_s);
    setAccessibleName(u"Search…"_s);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(220, 28);
    setToolTip(chordText(u"Find a task, a project, a person or a file (⌘K)"_s));
    auto* hint = new KeyHint(chordText(u"⌘K"_s), this);
    const QSize size = hint->sizeHint();
    hint->setGeometry(width() - 6 - size.width(), (height() - size.height()) / 2, size.width(), size.height());
    connect(&state_, &InteractionState::changed, this, qOverload<>(&QWidget::update));
}

void ToolbarSearchField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    fillRoundedRect(p, box, CornerRadii::all(8), ShellPalette::surface);
    strokeRoundedRectInside(p, box, CornerRadii::all(8), state_.hovered() ? ShellPalette::muted.opacity(0.5) : ShellPalette::line, 1);
    const QColor muted = ShellPalette::muted.resolve();
    Symbols::paintCentered(p, QRectF(10, 0, 14, box.height()), u"magnifyingglass"_s, 12, muted, FontWeight::medium);
    p.setPen(muted);
    drawTextInRect(p, QRectF(10 + 14 + 7, 0, box.width() - 90, box.height()), Qt::AlignLeft | Qt::AlignVCenter, ShellFont::callout,
                   text());
}

GlobalToolbar::GlobalToolbar(Actions actions, QWidget* bell, QWidget* parent)
    : Themed<QWidget>(parent), actions_(std::move(actions)) {
    setObjectName(u"GlobalToolbar"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(8);

    search_ = new ToolbarSearchField(this);
    connect(search_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onSearch) actions_.onSearch();
    });
    // Ctrl+K searches wherever the toolbar's window has the keyboard.
    auto* searchKey = new QShortcut(QKeySequence(u"Ctrl+K"_s), this);
    searchKey->setContext(Qt::WindowShortcut);
    connect(searchKey, &QShortcut::activated, search_, &QAbstractButton::click);
    layout->addWidget(search_);

    const auto capture = [this] {
        if (actions_.onCapture) actions_.onCapture();
    };
    const auto dictate = [this] {
        if (actions_.onDictate) actions_.onDictate();
    };
    QList<SplitMenuButton::Item> items{
        {QUuid::createUuid(), u"Write a task"_s, u"Plain language: who, when and which project are read from the sentence."_s,
         u"checkmark.square"_s, chordText(u"⌘N"_s), capture},
        {QUuid::createUuid(), u"Say a task"_s, u"The same box, with the microphone already on."_s, u"mic"_s, std::nullopt, dictate},
        {QUuid::createUuid(), u"Change many at once"_s,
         u"Assign, move, re prioritise or reschedule a whole set of tasks in one line."_s, u"pencil.line"_s, std::nullopt, capture},
        {QUuid::createUuid(), u"Reshape my time"_s, u"Free up an afternoon, plan tomorrow morning, book time with someone."_s,
         u"calendar.badge.clock"_s, std::nullopt, capture},
    };
    newTask_ = new SplitMenuButton(u"New task"_s, u"checkmark.square"_s, ShellButtonStyle::Kind::primary,
                                   u"Start from a sentence"_s, chordText(u"Write a task in plain language (⌘N)"_s), capture,
                                   items, this);
    layout->addWidget(newTask_);

    help_ = new ShellButton(QString(), u"questionmark.circle"_s, {ShellButtonStyle::Kind::ghost, true}, this);
    help_->setToolTip(u"Help"_s);
    help_->setAccessibleName(u"Help"_s);
    helpMenu_ = new QMenu(help_);
    helpMenu_->addAction(u"Show me around again"_s, this, [this] {
        if (actions_.onTour) actions_.onTour();
    });
    helpMenu_->addAction(u"What's new"_s, this, [] { openOutsideLink(releaseNotesAddress()); });
    connect(help_, &QAbstractButton::clicked, this,
            [this] { helpMenu_->popup(help_->mapToGlobal(QPoint(0, help_->height() + 4))); });
    layout->addWidget(help_);

    if (bell) {
        bell->setParent(this);
        layout->addWidget(bell);
    }
}

void GlobalToolbar::setCanCapture(bool canCapture) { newTask_->setEnabled(canCapture); }

}  // namespace velmora
