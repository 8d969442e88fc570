#include "tasks/rich_note_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

#include <cmath>

#include "models/rich_text.h"
#include "tasks/rich_note_slash_menu.h"
#include "ui/file_kind_icon.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/tokens.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

const TextStyle& rowStyle(NoteBlockType type, int level) {
    static const TextStyle code = ShellFont::callout.monospaced();
    switch (type) {
    case NoteBlockType::heading: return level == 1 ? ShellFont::title2 : level == 2 ? ShellFont::title3 : ShellFont::headline;
    case NoteBlockType::code: return code;
    default: return ShellFont::body;
    }
}

struct CardLabel {
    QString title;
    QString subtitle;
    std::optional<TaskFiles::Kind> kind;
};

CardLabel cardLabel(const JSONValue& json) {
    const JSONValue::Object* object = json.asObject();
    const JSONValue type = object ? object->value(u"type"_s) : JSONValue();
    const QList<RichText::Block> blocks = RichText::blocks(JSONValue::array({json}));
    if (!blocks.isEmpty() && blocks.first().kind.file) {
        const RichText::FileRef& file = *blocks.first().kind.file;
        return {file.name, fileKindLabel(file.kind), file.kind};
    }
    if (type.asString() && *type.asString() == "table"_L1) {
        const JSONValue content = object->value(u"content"_s);
        const JSONValue rows = content.asObject() ? content.asObject()->value(u"rows"_s) : JSONValue();
        const qsizetype count = rows.asArray() ? rows.asArray()->size() : 0;
        return {u"Table"_s, count == 1 ? u"1 row"_s : u"%1 rows"_s.arg(count), std::nullopt};
    }
    const QString name = type.asString() && !type.asString()->isEmpty() ? *type.asString() : u"Block"_s;
    return {name, u"Kept as it is"_s, std::nullopt};
}

}  // namespace

// The look of every run, drawn from the block's type and the run's flags; nothing of it is
// stored in the document.
class NoteHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString&) override {
        const QTextBlock block = currentBlock();
        const NoteBlockType type = RichNoteDocument::typeOf(block);
        const int level = std::clamp(block.blockFormat().intProperty(NoteFormat::headingLevel), 1, 3);
        const TextStyle& style = rowStyle(type, level);
        const bool checked = type == NoteBlockType::check && block.blockFormat().boolProperty(NoteFormat::checked);
        const QColor ink = (checked ? ShellPalette::muted : ShellPalette::ink).resolve();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat chars = fragment.charFormat();
            if (chars.objectType() == NoteFormat::cardObjectType) continue;
            const int flags = chars.intProperty(NoteFormat::styleFlags);
            TextStyle runStyle = style;
            if (flags & NoteFormat::code) runStyle = runStyle.monospaced().sized(style.size - 1);
            QFont font = runStyle.font();
            if (flags & NoteFormat::bold) font.setWeight(QFont::Bold);
            font.setItalic((flags & NoteFormat::italic) || type == NoteBlockType::quote);
            font.setUnderline((flags & NoteFormat::underline) || chars.isAnchor());
            font.setStrikeOut(flags & NoteFormat::strike);
            QTextCharFormat look;
            look.setFont(font, QTextCharFormat::FontPropertiesAll);
            look.setForeground(chars.isAnchor() ? ShellPalette::accent.resolve() : ink);
            if (flags & NoteFormat::code) look.setBackground(ShellPalette::wash.resolve());
            setFormat(fragment.position() - block.position(), fragment.length(), look);
        }
    }
};

// Cards: the blocks kept whole, drawn as a framed line with the file's icon or the block's kind.
class NoteCardObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr double height = 46;
    static constexpr double maxWidth = 440;

    NoteCardObject(const RichNoteDocument& note, QObject* parent) : QObject(parent), note_(note) {}

    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat&) override {
        const double available = document->textWidth() - 2 * document->documentMargin() - 60;
        return {std::clamp(available, 120.0, maxWidth), height};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format) override {
        const JSONValue* json = note_.cardJson(format.intProperty(NoteFormat::cardKey));
        if (!json) return;
        const CardLabel label = cardLabel(*json);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF card = rect.adjusted(0.5, 2.5, -0.5, -2.5);
        fillRoundedRect(*painter, card, CornerRadii::all(Radius::field), ShellPalette::wash.opacity(0.5));
        strokeRoundedRectInside(*painter, card, CornerRadii::all(Radius::field), ShellPalette::line, 1);
        double textLeft = card.left() + 12;
        if (label.kind) {
            const QSizeF slot = FileKindIcon::slotSize(22);
            FileKindIcon::paint(*painter, QRectF(QPointF(card.left() + 8, card.center().y() - slot.height() / 2), slot),
                                *label.kind);
            textLeft = card.left() + 40;
        }
        const QRectF text(textLeft, card.top() + 5, card.right() - textLeft - 10, card.height() - 10);
        painter->setPen(ShellPalette::ink.resolve());
        const QString title = ShellFont::body.weighted(FontWeight::medium)
                                  .metrics()
                                  .elidedText(label.title, Qt::ElideMiddle, text.width());
        drawTextInRect(*painter, QRectF(text.left(), text.top(), text.width(), text.height() / 2 + 2),
                       Qt::AlignLeft | Qt::AlignVCenter, ShellFont::body.weighted(FontWeight::medium), title);
        painter->setPen(ShellPalette::muted.resolve());
        drawTextInRect(*painter, QRectF(text.left(), text.center().y(), text.width(), text.height() / 2),
                       Qt::AlignLeft | Qt::AlignVCenter, ShellFont::caption, label.subtitle);
        painter->restore();
    }

private:
    const RichNoteDocument& note_;
};

RichNoteEditor::RichNoteEditor(QWidget* parent) : Themed(parent) {
    note_ = std::make_unique<RichNoteDocument>(*document());
    note_->setCachesStates(true);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    viewport()->setMouseTracking(true);
    document()->setDocumentMargin(4);
    document()->setDefaultFont(ShellFont::body.font());
    highlighter_ = new NoteHighlighter(document());
    cards_ = new NoteCardObject(*note_, this);
    document()->documentLayout()->registerHandler(NoteFormat::cardObjectType, cards_);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &RichNoteEditor::contentHeightChanged);
    menu_ = new RichNoteSlashMenu(this);
    menu_->hide();
    connect(menu_, &RichNoteSlashMenu::picked, this, [this](const RichNoteSlashMenu::Item& item) {
        pickFromMenu(item.type, item.level, static_cast<int>(item.action));
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichNoteEditor::updateSlashMenu);
    chooser_ = [this](bool imagesOnly) {
        return QFileDialog::getOpenFileNames(this, imagesOnly ? u"Add an image"_s : u"Add a file"_s, {},
                                             imagesOnly ? u"Images (*.png *.jpg *.jpeg *.gif *.webp *.heic *.svg)"_s : QString());
    };
}

RichNoteEditor::~RichNoteEditor() = default;

void RichNoteEditor::load(const std::optional<JSONValue>& document, const std::optional<QString>& fallbackText) {
    closeSlashMenu();
    note_->load(document, fallbackText);
    setReadOnly(!note_->isWritable());
    if (!note_->isWritable()) setTextInteractionFlags(Qt::TextSelectableByMouse);
    moveCursor(QTextCursor::Start);
}

double RichNoteEditor::contentHeight() const {
    // The layout runs in chunks as the widget paints; the height needs all of it now.
    document()->documentLayout()->blockBoundingRect(document()->lastBlock());
    return document()->documentLayout()->documentSize().height() + 2 * frameWidth();
}

void RichNoteEditor::paletteChanged() {
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, ShellPalette::ink.resolve());
    p.setColor(QPalette::Highlight, ShellPalette::accent.opacity(0.25).resolve());
    p.setColor(QPalette::HighlightedText, ShellPalette::ink.resolve());
    setPalette(p);
    viewport()->setAutoFillBackground(false);
    highlighter_->rehighlight();
}

void RichNoteEditor::wheelEvent(QWheelEvent* event) { event->ignore(); }

void RichNoteEditor::setBlockType(NoteBlockType type, int level) {
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    if (RichNoteDocument::isCard(block) || isReadOnly()) return;
    const QTextBlockFormat was = block.blockFormat();
    cursor.setBlockFormat(RichNoteDocument::blockFormat(type, level, false, was.indent(),
                                                        was.intProperty(NoteFormat::blockKey)));
}

void RichNoteEditor::toggleFlag(NoteFormat::Flag flag) {
    QTextCursor cursor = textCursor();
    if (isReadOnly()) return;
    if (!cursor.hasSelection()) {
        QTextCharFormat format = cursor.charFormat();
        const int flags = format.intProperty(NoteFormat::styleFlags) ^ flag;
        if (flags) format.setProperty(NoteFormat::styleFlags, flags);
        else format.clearProperty(NoteFormat::styleFlags);
        format.clearProperty(NoteFormat::nodeTemplate);
        setCurrentCharFormat(format);
        return;
    }
    // On when any part of the selection lacks it, as editors do.
    bool allOn = true;
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end; block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= start || f.position() >= end) continue;
            if (!(f.charFormat().intProperty(NoteFormat::styleFlags) & flag)) allOn = false;
        }
    cursor.beginEditBlock();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end; block = block.next()) {
        // Each fragment keeps its other flags.
        QList<std::tuple<int, int, QTextCharFormat>> pieces;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int from = std::max(f.position(), start), to = std::min(f.position() + f.length(), end);
            if (from < to && f.charFormat().objectType() != NoteFormat::cardObjectType)
                pieces.append({from, to, f.charFormat()});
        }
        for (auto [from, to, format] : pieces) {
            QTextCursor piece(document());
            piece.setPosition(from);
            piece.setPosition(to, QTextCursor::KeepAnchor);
            const int was = format.intProperty(NoteFormat::styleFlags);
            const int flags = allOn ? was & ~flag : was | flag;
            if (flags) format.setProperty(NoteFormat::styleFlags, flags);
            else format.clearProperty(NoteFormat::styleFlags);
            piece.setCharFormat(format);
        }
    }
    cursor.endEditBlock();
}

void RichNoteEditor::indent(int by) {
    if (isReadOnly()) return;
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    cursor.beginEditBlock();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end; block = block.next()) {
        const QTextBlock previous = block.previous();
        const int limit = previous.isValid()
                              ? previous.blockFormat().indent() + (RichNoteDocument::isCard(previous) ? 0 : 1)
                              : 0;
        QTextBlockFormat format = block.blockFormat();
        const int depth = std::clamp(format.indent() + by, 0, limit);
        if (depth == format.indent()) continue;
        format.setIndent(depth);
        QTextCursor at(block);
        at.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

void RichNoteEditor::toggleChecked(int position) {
    if (isReadOnly()) return;
    const QTextBlock block = document()->findBlock(position);
    if (RichNoteDocument::typeOf(block) != NoteBlockType::check) return;
    QTextBlockFormat format = block.blockFormat();
    format.setProperty(NoteFormat::checked, !format.boolProperty(NoteFormat::checked));
    QTextCursor(block).setBlockFormat(format);
    highlighter_->rehighlightBlock(block);
}

void RichNoteEditor::insertFileBlock(int position, const JSONValue& block) {
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
    note_->insertCard(cursor, block);
    setTextCursor(cursor);
}

bool RichNoteEditor::isSlashMenuOpen() const { return menu_->isVisible(); }

QStringList RichNoteEditor::markers() const {
    QStringList out;
    ListNumbering numbering;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const NoteBlockType type = RichNoteDocument::typeOf(block);
        const std::optional<int> number = numbering.next(type == NoteBlockType::numbered, block.blockFormat().indent());
        switch (type) {
        case NoteBlockType::bullet: out.append(u"•"_s); break;
        case NoteBlockType::numbered: out.append(u"%1."_s.arg(*number)); break;
        case NoteBlockType::check: out.append(block.blockFormat().boolProperty(NoteFormat::checked) ? u"☑"_s : u"☐"_s); break;
        default: out.append(QString());
        }
    }
    return out;
}

QRectF RichNoteEditor::checkBoxRect(const QTextBlock& block) const {
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) return {};
    const QTextLine line = layout->lineAt(0);
    const QPointF origin = layout->position() + QPointF(line.x(), line.y());
    const double side = 14;
    const double y = origin.y() + (line.height() - side) / 2;
    return QRectF(origin.x() - NoteFormat::markerRoom + 2, y, side, side)
        .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void RichNoteEditor::paintEvent(QPaintEvent* event) {
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    {
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        const double right = document()->textWidth() - document()->documentMargin();
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (RichNoteDocument::typeOf(block) != NoteBlockType::code) continue;
            const QTextLayout* layout = block.layout();
            if (!layout || layout->lineCount() == 0) continue;
            const QRectF bounds = layout->boundingRect().translated(layout->position() + offset);
            const double left = layout->position().x() + offset.x() + layout->lineAt(0).x() - 10;
            fillRoundedRect(p, QRectF(left, bounds.top() - 6, right + offset.x() - left, bounds.height() + 12),
                            CornerRadii::all(Radius::tile), ShellPalette::wash);
        }
    }
    QTextEdit::paintEvent(event);
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    ListNumbering numbering;
    const QRectF visible = event->rect();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const NoteBlockType type = RichNoteDocument::typeOf(block);
        const int depth = block.blockFormat().indent();
        const std::optional<int> number = numbering.next(type == NoteBlockType::numbered, depth);
        if (!NoteBlockTypes::isListLike(type) && type != NoteBlockType::quote) continue;
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0) continue;
        const QTextLine first = layout->lineAt(0);
        const QPointF origin = layout->position() + offset + QPointF(first.x(), first.y());
        if (origin.y() > visible.bottom() || origin.y() + layout->boundingRect().height() < visible.top()) continue;
        const TextStyle& style = rowStyle(type, 0);
        if (type == NoteBlockType::quote) {
            const QRectF bar(origin.x() - 8, origin.y(), 2, layout->boundingRect().height());
            fillRoundedRect(p, bar, CornerRadii::all(1), ShellPalette::line);
            continue;
        }
        if (type == NoteBlockType::check) {
            const QRectF box = checkBoxRect(block);
            const bool checked = block.blockFormat().boolProperty(NoteFormat::checked);
            if (checked) {
                fillRoundedRect(p, box, CornerRadii::all(Radius::keyCap), ShellPalette::accent);
                QPainterPath tick;
                tick.moveTo(box.left() + 3.5, box.center().y());
                tick.lineTo(box.left() + 6, box.bottom() - 4);
                tick.lineTo(box.right() - 3.5, box.top() + 4);
                p.setPen(QPen(ShellPalette::surface.resolve(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(tick);
            } else {
                strokeRoundedRectInside(p, box, CornerRadii::all(Radius::keyCap), ShellPalette::muted, 1.2);
            }
            continue;
        }
        const QString marker = type == NoteBlockType::bullet ? u"•"_s : u"%1."_s.arg(number.value_or(1));
        p.setPen(ShellPalette::muted.resolve());
        const double baseline = origin.y() + first.ascent();
        const TextStyle markerStyle = style.tabular();
        drawTextLine(p, QPointF(origin.x() - 6 - textAdvance(markerStyle, marker), baseline), markerStyle, marker);
    }
}

QTextBlock RichNoteEditor::checkBoxAt(const QPointF& point) const {
    const QTextCursor cursor = cursorForPosition(point.toPoint());
    const QTextBlock block = cursor.block();
    if (RichNoteDocument::typeOf(block) != NoteBlockType::check) return {};
    return checkBoxRect(block).adjusted(-4, -4, 4, 4).contains(point) ? block : QTextBlock();
}

QString RichNoteEditor::anchorAtPoint(const QPointF& point) const { return anchorAt(point.toPoint()); }

const JSONValue* RichNoteEditor::cardAt(const QPointF& point) const {
    const int position = document()->documentLayout()->hitTest(point + QPointF(horizontalScrollBar()->value(),
                                                                              verticalScrollBar()->value()),
                                                               Qt::ExactHit);
    if (position < 0) return nullptr;
    const QTextBlock block = document()->findBlock(position);
    if (!RichNoteDocument::isCard(block)) return nullptr;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().objectType() == NoteFormat::cardObjectType)
            return note_->cardJson(it.fragment().charFormat().intProperty(NoteFormat::cardKey));
    return nullptr;
}

void RichNoteEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (const QTextBlock box = checkBoxAt(event->position()); box.isValid()) {
            toggleChecked(box.position());
            return;
        }
        if (event->modifiers() & Qt::ControlModifier) {
            const QString href = anchorAtPoint(event->position());
            if (!href.isEmpty()) {
                emit linkOpened(href);
                return;
            }
        }
    }
    closeSlashMenu();
    QTextEdit::mousePressEvent(event);
}

void RichNoteEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (const JSONValue* card = cardAt(event->position())) {
        const QList<RichText::Block> blocks = RichText::blocks(JSONValue::array({*card}));
        if (!blocks.isEmpty() && blocks.first().kind.file) {
            emit linkOpened(blocks.first().kind.file->url);
            return;
        }
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

void RichNoteEditor::mouseMoveEvent(QMouseEvent* event) {
    const bool overLink = (event->modifiers() & Qt::ControlModifier) && !anchorAtPoint(event->position()).isEmpty();
    const bool overBox = checkBoxAt(event->position()).isValid();
    viewport()->setCursor(overLink || overBox ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QTextEdit::mouseMoveEvent(event);
}

void RichNoteEditor::focusOutEvent(QFocusEvent* event) {
    closeSlashMenu();
    QTextEdit::focusOutEvent(event);
}

bool RichNoteEditor::handleReturn(bool shift) {
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const NoteBlockType type = RichNoteDocument::typeOf(block);
    const QTextBlockFormat format = block.blockFormat();
    if (shift || type == NoteBlockType::code) {
        cursor.insertText(QString(QChar::LineSeparator));
        setTextCursor(cursor);
        return true;
    }
    const bool empty = block.length() == 1;
    if (empty && type != NoteBlockType::paragraph && type != NoteBlockType::card) {
        // Return on an empty list item ends the list.
        setBlockType(NoteBlockType::paragraph);
        return true;
    }
    const NoteBlockType next = NoteBlockTypes::isListLike(type) ? type : NoteBlockType::paragraph;
    const QTextBlockFormat fresh = RichNoteDocument::blockFormat(next, 0, false, format.indent(), 0);
    cursor.beginEditBlock();
    if (cursor.atBlockStart() && !empty && type != NoteBlockType::card) {
        // A new line above: the text (and the block it was loaded from) moves down unchanged.
        cursor.insertBlock(format, cursor.charFormat());
        QTextCursor above(cursor.block().previous());
        above.setBlockFormat(RichNoteDocument::blockFormat(type == NoteBlockType::heading ? NoteBlockType::paragraph : type,
                                                           0, false, format.indent(), 0));
    } else {
        if (type == NoteBlockType::card) cursor.movePosition(QTextCursor::EndOfBlock);
        QTextCharFormat chars = cursor.charFormat();
        chars.setAnchor(false);
        chars.clearProperty(QTextFormat::AnchorHref);
        chars.clearProperty(NoteFormat::nodeTemplate);
        cursor.insertBlock(fresh, type == NoteBlockType::card ? QTextCharFormat() : chars);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

bool RichNoteEditor::handleBackspace() {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || !cursor.atBlockStart()) return false;
    const QTextBlock block = cursor.block();
    const NoteBlockType type = RichNoteDocument::typeOf(block);
    if (type != NoteBlockType::paragraph && type != NoteBlockType::card) {
        setBlockType(NoteBlockType::paragraph);
        return true;
    }
    if (block.blockFormat().indent() > 0 && type != NoteBlockType::card) {
        indent(-1);
        return true;
    }
    const QTextBlock previous = block.previous();
    if (previous.isValid() && RichNoteDocument::isCard(previous)) {
        // The first Backspace selects the card; the next one removes it.
        QTextCursor select(previous);
        select.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        setTextCursor(select);
        return true;
    }
    return false;
}

bool RichNoteEditor::applyTypedShortcut() {
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    if (RichNoteDocument::typeOf(block) != NoteBlockType::paragraph) return false;
    const QString before = block.text().left(cursor.positionInBlock());
    struct Shortcut {
        const char16_t* typed;
        NoteBlockType type;
        int level;
    };
    static constexpr Shortcut shortcuts[]{
        {u"#", NoteBlockType::heading, 1},  {u"##", NoteBlockType::heading, 2}, {u"###", NoteBlockType::heading, 3},
        {u"-", NoteBlockType::bullet, 0},   {u"*", NoteBlockType::bullet, 0},   {u"1.", NoteBlockType::numbered, 0},
        {u"[]", NoteBlockType::check, 0},   {u"[ ]", NoteBlockType::check, 0},  {u">", NoteBlockType::quote, 0},
        {u"```", NoteBlockType::code, 0},
    };
    for (const Shortcut& s : shortcuts) {
        if (before != QStringView(s.typed)) continue;
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        const QTextBlockFormat was = cursor.blockFormat();
        cursor.setBlockFormat(RichNoteDocument::blockFormat(s.type, s.level, false, was.indent(),
                                                            was.intProperty(NoteFormat::blockKey)));
        cursor.endEditBlock();
        setTextCursor(cursor);
        return true;
    }
    return false;
}

void RichNoteEditor::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (isSlashMenuOpen()) {
        switch (event->key()) {
        case Qt::Key_Up: menu_->move(-1); return;
        case Qt::Key_Down: menu_->move(1); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab: menu_->pick(); return;
        case Qt::Key_Escape: closeSlashMenu(); return;
        default: break;
        }
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    if (ctrl && !(mods & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_B: toggleFlag(NoteFormat::bold); return;
        case Qt::Key_I: toggleFlag(NoteFormat::italic); return;
        case Qt::Key_U: toggleFlag(NoteFormat::underline); return;
        case Qt::Key_E: toggleFlag(NoteFormat::code); return;
        case Qt::Key_X:
            if (mods & Qt::ShiftModifier) {
                toggleFlag(NoteFormat::strike);
                return;
            }
            break;
        default: break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!ctrl && handleReturn(mods & Qt::ShiftModifier)) return;
        break;
    case Qt::Key_Tab: indent(1); return;
    case Qt::Key_Backtab: indent(-1); return;
    case Qt::Key_Backspace:
        if (handleBackspace()) return;
        break;
    case Qt::Key_Delete: {
        const QTextCursor cursor = textCursor();
        const QTextBlock next = cursor.block().next();
        if (!cursor.hasSelection() && cursor.atBlockEnd() && next.isValid() && RichNoteDocument::isCard(next)) {
            QTextCursor select(next);
            select.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            setTextCursor(select);
            return;
        }
        break;
    }
    default: break;
    }
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() && !ctrl;
    if (printable && RichNoteDocument::isCard(textCursor().block()) && !textCursor().hasSelection()) {
        // Cards are read-only: typing on a card's line starts a paragraph after it.
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertBlock(RichNoteDocument::blockFormat(NoteBlockType::paragraph, 0, false, cursor.blockFormat().indent(), 0),
                           QTextCharFormat());
        setTextCursor(cursor);
    }
    if (typed == u" "_s && applyTypedShortcut()) return;
    QTextEdit::keyPressEvent(event);
    if (typed == u"/"_s && !isSlashMenuOpen()) {
        const QTextCursor cursor = textCursor();
        const QString before = cursor.block().text().left(cursor.positionInBlock() - 1);
        if (before.isEmpty() || before.back().isSpace()) openSlashMenu();
    }
}

void RichNoteEditor::openSlashMenu() {
    slashPosition_ = textCursor().position() - 1;
    menu_->setQuery({});
    placeMenu();
    menu_->show();
    menu_->raise();
}

void RichNoteEditor::placeMenu() {
    const QRect caret = cursorRect();
    QWidget* host = window();
    if (menu_->parentWidget() != host) {
        menu_->setParent(host);
        menu_->setFocusPolicy(Qt::NoFocus);
    }
    QPoint at = viewport()->mapTo(host, caret.bottomLeft() + QPoint(0, 4));
    const QSize size = menu_->sizeHint();
    if (at.y() + size.height() > host->height()) at.setY(viewport()->mapTo(host, caret.topLeft()).y() - size.height() - 4);
    at.setX(std::clamp(at.x(), 0, std::max(0, host->width() - size.width())));
    menu_->setGeometry(QRect(at, size));
}

void RichNoteEditor::updateSlashMenu() {
    if (!isSlashMenuOpen()) return;
    const QTextCursor cursor = textCursor();
    const QTextBlock block = document()->findBlock(slashPosition_);
    const bool slashStands = slashPosition_ >= 0 && document()->characterAt(slashPosition_) == u'/' &&
                             cursor.block() == block && cursor.position() > slashPosition_;
    if (!slashStands) {
        closeSlashMenu();
        return;
    }
    const QString query = block.text().mid(slashPosition_ - block.position() + 1,
                                           cursor.position() - slashPosition_ - 1);
    if (query.contains(u' ') && RichNoteSlashMenu::matching(query).isEmpty()) {
        closeSlashMenu();
        return;
    }
    menu_->setQuery(query);
    placeMenu();
}

void RichNoteEditor::closeSlashMenu() {
    slashPosition_ = -1;
    if (menu_) menu_->hide();
}

void RichNoteEditor::pickFromMenu(NoteBlockType type, int level, int action) {
    if (slashPosition_ >= 0) {
        // The "/" and what was typed after it go.
        QTextCursor cursor = textCursor();
        cursor.setPosition(slashPosition_);
        cursor.setPosition(textCursor().position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
    }
    closeSlashMenu();
    using A = RichNoteSlashMenu::Item::Action;
    if (static_cast<A>(action) == A::block) {
        setBlockType(type, level);
        return;
    }
    const QStringList paths = chooser_ ? chooser_(static_cast<A>(action) == A::image) : QStringList();
    QList<NoteFile> files;
    for (const QString& path : paths) files.append({QFileInfo(path).fileName(), path, {}});
    if (!files.isEmpty()) emit filesOffered(files, textCursor().position());
}

bool RichNoteEditor::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasUrls() || source->hasImage() || source->hasText();
}

void RichNoteEditor::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly()) return;
    QList<NoteFile> files;
    if (source->hasUrls()) {
        for (const QUrl& url : source->urls())
            if (url.isLocalFile()) files.append({QFileInfo(url.toLocalFile()).fileName(), url.toLocalFile(), {}});
    }
    if (files.isEmpty() && source->hasImage()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        qvariant_cast<QImage>(source->imageData()).save(&buffer, "PNG");
        files.append({u"image.png"_s, {}, bytes});
    }
    if (!files.isEmpty()) {
        emit filesOffered(files, textCursor().position());
        return;
    }
    if (source->hasText()) insertPlainText(source->text());
}

void RichNoteEditor::insertPlainText(const QString& text) {
    // Pasted lines become new blocks of the current kind; they never copy where a block came from.
    QTextCursor cursor = textCursor();
    QString clean = text;
    clean.remove(QChar::ObjectReplacementCharacter);
    clean.replace(u"\r\n"_s, u"\n"_s);
    const QStringList lines = clean.split(u'\n');
    cursor.beginEditBlock();
    if (RichNoteDocument::isCard(cursor.block())) {
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertBlock(RichNoteDocument::blockFormat(NoteBlockType::paragraph, 0, false, cursor.blockFormat().indent(), 0),
                           QTextCharFormat());
    }
    QTextCharFormat chars = cursor.charFormat();
    chars.clearProperty(NoteFormat::nodeTemplate);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            const QTextBlockFormat was = cursor.blockFormat();
            cursor.insertBlock(RichNoteDocument::blockFormat(RichNoteDocument::typeOf(cursor.block()),
                                                             was.intProperty(NoteFormat::headingLevel), false,
                                                             was.indent(), 0),
                               chars);
        }
        if (!lines[i].isEmpty()) cursor.insertText(RichNoteDocument::lineText(lines[i]), chars);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

}  // namespace velmora

#include "rich_note_editor.moc"
