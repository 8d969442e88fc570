#include "tasks/comment_row.h"

#include <QAbstractTextDocumentLayout>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "models/clock_text.h"
#include "stores/autosave.h"
#include "ui/avatar_view.h"
#include "ui/mini_avatar.h"
#include "ui/palette.h"
#include "ui/project_kicker.h"
#include "ui/symbol_view.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr int editorMaxLines = 12;

void setVisibleOpacity(QWidget* widget, bool shown) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(shown ? 1.0 : 0.0);
}

}  // namespace

bool CommentRow::isEdited(const TaskComment& comment) {
    if (!comment.createdAt || !comment.updatedAt) return false;
    return comment.createdAt->msecsTo(*comment.updatedAt) > 1000;
}

CommentRow::CommentRow(const TaskComment& comment, Actions actions, bool allowsKnowledgeSheet, QWidget* parent)
    : Themed<QWidget>(parent), comment_(comment), actions_(std::move(actions)), allowsKnowledgeSheet_(allowsKnowledgeSheet),
      autosave_(new Autosave(this)) {
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(9);
    avatar_ = new AvatarView(std::nullopt, 22, this);
    row->addWidget(avatar_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    row->addLayout(column, 1);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    name_ = new KitLabel(QString(), ShellFont::callout.weighted(FontWeight::semibold), ShellPalette::ink, this);
    name_->setTextFormat(Qt::PlainText);
    header->addWidget(name_);
    aiTag_ = new AiTag(this);
    header->addWidget(aiTag_);
    time_ = new KitLabel(QString(), ShellFont::caption, ShellPalette::ink.opacity(0.45), this);
    header->addWidget(time_);
    edited_ = new KitLabel(u"· edited"_s, ShellFont::caption, ShellPalette::ink.opacity(0.45), this);
    header->addWidget(edited_);
    header->addStretch(1);
    book_ = new SymbolButton(u"book"_s, 11, ShellPalette::muted, FontWeight::regular, this);
    book_->setToolTip(u"Save this answer to the Knowledge Base"_s);
    pencil_ = new SymbolButton(u"pencil"_s, 11, ShellPalette::muted, FontWeight::regular, this);
    pencil_->setToolTip(u"Edit your comment"_s);
    trash_ = new SymbolButton(u"trash"_s, 11, ShellPalette::muted, FontWeight::regular, this);
    for (SymbolButton* button : {book_, pencil_, trash_}) header->addWidget(button);
    column->addLayout(header);
    connect(book_, &QAbstractButton::clicked, this, &CommentRow::saveToKnowledgeRequested);
    connect(pencil_, &QAbstractButton::clicked, this, &CommentRow::startEditing);
    connect(trash_, &QAbstractButton::clicked, this, &CommentRow::deleteComment);

    body_ = new KitLabel(QString(), ShellFont::body, ShellPalette::ink, this);
    body_->setTextFormat(Qt::PlainText);  // a body is never markup, whatever it looks like
    body_->setWordWrap(true);
    body_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(body_);

    editorBox_ = new QWidget(this);
    auto* editing = new QVBoxLayout(editorBox_);
    editing->setContentsMargins(0, 0, 0, 0);
    editing->setSpacing(6);
    editor_ = new QPlainTextEdit(editorBox_);
    editor_->setPlaceholderText(u"Comment"_s);
    editor_->setFont(ShellFont::body.font());
    editor_->setStyleSheet(u"QPlainTextEdit { border: 1px solid palette(mid); border-radius: 6px; padding: 8px; }"_s);
    editor_->installEventFilter(this);
    editing->addWidget(editor_);
    auto* statusLine = new QHBoxLayout;
    statusLine->setSpacing(8);
    auto* done = new QPushButton(u"Done"_s, editorBox_);
    done->setFont(ShellFont::callout.font());
    statusLine->addWidget(done);
    status_ = new SaveStatusView(autosave_->state(), editorBox_);
    statusLine->addWidget(status_);
    statusLine->addStretch(1);
    editing->addLayout(statusLine);
    column->addWidget(editorBox_);
    connect(done, &QPushButton::clicked, this, &CommentRow::endEditing);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (editor_->toPlainText() != editDraft_) setDraft(editor_->toPlainText());
        fitEditor();
    });
    connect(autosave_, &Autosave::stateChanged, this, [this] { status_->setState(autosave_->state()); });

    rebuild();
}

CommentRow::~CommentRow() { autosave_->flush(); }

std::optional<Profile> CommentRow::shownAuthor() const {
    if (comment_.author) return comment_.author;
    if (actions_.memberProfile) return actions_.memberProfile(comment_.authorId);
    return std::nullopt;
}

bool CommentRow::isOwn() const { return actions_.isOwnComment && actions_.isOwnComment(comment_); }

QString CommentRow::authorName() const {
    const auto author = shownAuthor();
    return author ? author->displayName() : u"Someone"_s;
}

void CommentRow::setComment(const TaskComment& comment) {
    comment_ = comment;
    rebuild();
}

void CommentRow::rebuild() {
    const auto author = shownAuthor();
    avatar_->setProfile(author);
    name_->setText(authorName());
    aiTag_->setVisible(author && author->kind == MemberKind::ai);
    time_->setVisible(comment_.createdAt.has_value());
    if (comment_.createdAt) {
        time_->setText(clockText(*comment_.createdAt, Calendar::current()));
        time_->setToolTip(relativeTimeText(*comment_.createdAt, Clock::system().now()));
    }
    edited_->setVisible(isEdited(comment_));
    const bool own = isOwn();
    book_->setVisible(allowsKnowledgeSheet_);
    pencil_->setVisible(own && !isEditing_);
    trash_->setVisible(own);
    for (SymbolButton* button : {book_, pencil_, trash_}) setVisibleOpacity(button, isHovering_);
    body_->setText(comment_.body);
    body_->setVisible(!isEditing_);
    editorBox_->setVisible(isEditing_);
    update();
}

void CommentRow::setHovering(bool hovering) {
    if (hovering == isHovering_) return;
    isHovering_ = hovering;
    for (SymbolButton* button : {book_, pencil_, trash_}) setVisibleOpacity(button, isHovering_);
}

void CommentRow::enterEvent(QEnterEvent* event) {
    setHovering(true);
    Themed<QWidget>::enterEvent(event);
}
void CommentRow::leaveEvent(QEvent* event) {
    setHovering(false);
    Themed<QWidget>::leaveEvent(event);
}

void CommentRow::startEditing() {
    editDraft_ = comment_.body;
    {
        const QSignalBlocker blocker(editor_);
        editor_->setPlainText(editDraft_);
    }
    isEditing_ = true;
    rebuild();
    fitEditor();
    editor_->setFocus();
}

void CommentRow::setDraft(const QString& draft) {
    if (draft == editDraft_) return;
    editDraft_ = draft;
    if (editor_->toPlainText() != draft) {
        const QSignalBlocker blocker(editor_);
        editor_->setPlainText(draft);
    }
    const QString trimmed = draft.trimmed();
    // Back to blank or to the saved text: the earlier draft's write is withdrawn, so reverting
    // an edit never saves the abandoned text.
    if (trimmed.isEmpty() || trimmed == comment_.body) {
        autosave_->cancel();
        return;
    }
    const TaskComment comment = comment_;
    const auto update = actions_.updateComment;
    autosave_->schedule([comment, update, draft]() -> QCoro::Task<void> {
        if (update) co_await update(comment, draft);
    });
}

void CommentRow::endEditing() {
    autosave_->flush();
    isEditing_ = false;
    rebuild();
}

void CommentRow::deleteComment() {
    if (actions_.deleteComment) actions_.deleteComment(comment_);
}

void CommentRow::fitEditor() {
    const int lines = std::clamp(int(editor_->document()->documentLayout()->documentSize().height()), 1, editorMaxLines);
    const double lineHeight = ShellFont::body.metrics().lineSpacing();
    editor_->setFixedHeight(int(lines * lineHeight + 16 + 4));
}

bool CommentRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (key->key() == Qt::Key_Escape || (isReturn && (key->modifiers() & Qt::ControlModifier))) {
                endEditing();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            autosave_->flush();
        }
    }
    return Themed<QWidget>::eventFilter(watched, event);
}

void CommentRow::hideEvent(QHideEvent* event) {
    autosave_->flush();
    Themed<QWidget>::hideEvent(event);
}

void CommentRow::paintEvent(QPaintEvent*) {
    if (!isOwn()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ShellPalette::ink.opacity(0.045).resolve());
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

}  // namespace velmora
