#include "tasks/rich_text_view.h"

#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "tasks/rich_note_format.h"
#include "ui/file_actions_menu.h"
#include "ui/file_kind_icon.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/remote_file_actions.h"
#include "ui/spinner.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
using Case = RichText::BlockKind::Case;
constexpr double depthInset = 16;
constexpr double rowSpacing = 6;
constexpr double headingRoom = 3;
constexpr double codePadding = 6;
constexpr double leftRoom = 8;  // room for a top-level quote's bar
const TextStyle codeStyle = ShellFont::callout.monospaced();
}  // namespace

// ---- rows ----

QString RichTextBlockRow::rowMarker(const RichText::BlockKind& kind, std::optional<int> number) {
    switch (kind.kind) {
    case Case::check: return kind.done ? u"☑"_s : u"☐"_s;
    case Case::bullet: return u"•"_s;
    case Case::numbered: return number ? u"%1."_s.arg(*number) : QString();
    default: return {};
    }
}

const TextStyle& RichTextBlockRow::rowFont(const RichText::BlockKind& kind) {
    if (kind.kind == Case::heading) return kind.level == 1 ? ShellFont::title2 : kind.level == 2 ? ShellFont::title3 : ShellFont::headline;
    return ShellFont::body;
}

QString RichTextBlockRow::runText(const QList<RichText::Run>& runs) {
    const QString link = ShellPalette::accent.resolve().name();
    QString html;
    for (const RichText::Run& run : runs) {
        QString piece = run.text.toHtmlEscaped().replace(u'\n', u"<br>"_s);
        if (run.style.code) piece = u"<code>"_s + piece + u"</code>"_s;
        if (run.style.strike) piece = u"<s>"_s + piece + u"</s>"_s;
        if (run.style.underline) piece = u"<u>"_s + piece + u"</u>"_s;
        if (run.style.italic) piece = u"<i>"_s + piece + u"</i>"_s;
        if (run.style.bold) piece = u"<b>"_s + piece + u"</b>"_s;
        const QUrl url(run.href.value_or(QString()), QUrl::StrictMode);
        if (run.href && url.isValid() && !url.isRelative())
            piece = u"<a href=\"%1\" style=\"color:%2; text-decoration: underline;\">%3</a>"_s.arg(
                run.href->toHtmlEscaped(), link, piece);
        html += piece;
    }
    return html;
}

RichTextBlockRow::RichTextBlockRow(RichText::Block block, std::optional<int> number, QWidget* parent)
    : Themed(parent), block_(std::move(block)) {
    auto* layout = new QHBoxLayout(this);
    const bool heading = block_.kind.kind == Case::heading;
    const bool code = block_.kind.kind == Case::code;
    layout->setContentsMargins(static_cast<int>(block_.depth * depthInset + (code ? codePadding : 0)),
                               static_cast<int>(heading ? headingRoom : code ? codePadding : 0),
                               static_cast<int>(code ? codePadding : 0),
                               static_cast<int>(heading ? headingRoom : code ? codePadding : 0));
    layout->setSpacing(static_cast<int>(rowSpacing));
    const QString marker = rowMarker(block_.kind, number);
    if (!marker.isEmpty()) {
        marker_ = new KitLabel(marker, rowFont(block_.kind).tabular(), ShellPalette::muted, this);
        layout->addWidget(marker_, 0, Qt::AlignTop);
    }
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    text_->setOpenExternalLinks(false);
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(text_, &QLabel::linkActivated, this, &RichTextBlockRow::linkClicked);
    layout->addWidget(text_, 1, Qt::AlignTop);
    paletteChanged();
}

QString RichTextBlockRow::marker() const { return marker_ ? marker_->text() : QString(); }

void RichTextBlockRow::paletteChanged() {
    const bool code = block_.kind.kind == Case::code;
    text_->setFont(code ? codeStyle.font() : rowFont(block_.kind).font());
    if (block_.kind.kind == Case::quote) {
        QFont italic = text_->font();
        italic.setItalic(true);
        text_->setFont(italic);
    }
    QPalette p = text_->palette();
    const bool muted = block_.kind.kind == Case::check && block_.kind.done;
    p.setColor(QPalette::WindowText, (muted ? ShellPalette::muted : ShellPalette::ink).resolve());
    p.setColor(QPalette::Text, (muted ? ShellPalette::muted : ShellPalette::ink).resolve());
    p.setColor(QPalette::Link, ShellPalette::accent.resolve());
    text_->setPalette(p);
    if (code) {
        QString joined;
        for (const RichText::Run& run : block_.runs) joined += run.text;
        text_->setTextFormat(Qt::PlainText);
        text_->setText(joined);
    } else {
        text_->setTextFormat(Qt::RichText);
        text_->setText(runText(block_.runs));
    }
}

void RichTextBlockRow::paintEvent(QPaintEvent*) {
    if (block_.kind.kind != Case::code) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF back(block_.depth * depthInset, 0, width() - block_.depth * depthInset, height());
    fillRoundedRect(p, back, CornerRadii::all(6), ShellPalette::wash);
}

// ---- file cards ----

DescriptionFileCard::DescriptionFileCard(RichText::FileRef file, RemoteFileActions& actions, QWidget* parent)
    : Themed(parent), file_(std::move(file)), actions_(actions) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setToolTip(u"Preview \"%1\""_s.arg(file_.name));
    setMaximumWidth(static_cast<int>(maxWidth));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    spinner_ = new Spinner(this);
    menu_ = new FileActionsMenu(file_.url, file_.name, key(), false, actions_, {}, this);
    auto* fade = new QGraphicsOpacityEffect(menu_);
    menu_->setGraphicsEffect(fade);
    connect(&actions_, &RemoteFileActions::loadingKeyChanged, this, &DescriptionFileCard::syncLoading);
    syncLoading();
    syncMenuOpacity();
}

QString DescriptionFileCard::kindLine() const { return fileKindLabel(file_.kind) + u" · click to preview"_s; }

bool DescriptionFileCard::isLoading() const { return actions_.loadingKey() == key(); }

QSize DescriptionFileCard::sizeHint() const { return QSize(static_cast<int>(maxWidth), 46); }

QRectF DescriptionFileCard::labelRect() const {
    const double right = width() - 6 - menu_->width() - 4 - (spinner_->isVisible() ? 26 + 4 : 0);
    return QRectF(4, 4, right - 4, height() - 8);
}

void DescriptionFileCard::resizeEvent(QResizeEvent*) {
    const QSize m = menu_->sizeHint();
    menu_->setGeometry(width() - 6 - m.width(), (height() - m.height()) / 2, m.width(), m.height());
    const QSize s = spinner_->sizeHint();
    spinner_->setGeometry(menu_->x() - 4 - 26 + (26 - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void DescriptionFileCard::syncLoading() {
    spinner_->setVisible(isLoading());
    update();
}

void DescriptionFileCard::syncMenuOpacity() {
    static_cast<QGraphicsOpacityEffect*>(menu_->graphicsEffect())->setOpacity(hovering_ ? 1.0 : 0.55);
}

void DescriptionFileCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRoundedRect(p, frame, CornerRadii::all(9), hovering_ ? ShellPalette::surface : ShellPalette::wash.opacity(0.5));
    strokeRoundedRectInside(p, frame, CornerRadii::all(9), hovering_ ? ShellPalette::muted.opacity(0.45) : ShellPalette::line, 1);
    const QRectF label = labelRect().adjusted(6, 4, -6, -4);
    const QSizeF slot = FileKindIcon::slotSize(22);
    FileKindIcon::paint(p, QRectF(QPointF(label.left(), label.center().y() - slot.height() / 2), slot), file_.kind);
    const double textLeft = label.left() + slot.width() + 10;
    const double textWidth = std::max(0.0, label.right() - textLeft);
    const TextStyle nameStyle = ShellFont::body.weighted(FontWeight::medium);
    const double nameHeight = nameStyle.metrics().height();
    const double kindHeight = ShellFont::caption.metrics().height();
    const double top = label.center().y() - (nameHeight + 1 + kindHeight) / 2;
    p.setPen(ShellPalette::ink.resolve());
    drawTextInRect(p, QRectF(textLeft, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, nameStyle,
                   nameStyle.metrics().elidedText(file_.name, Qt::ElideMiddle, textWidth));
    p.setPen(ShellPalette::muted.resolve());
    drawTextInRect(p, QRectF(textLeft, top + nameHeight + 1, textWidth, kindHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   ShellFont::caption, ShellFont::caption.metrics().elidedText(kindLine(), Qt::ElideRight, textWidth));
}

void DescriptionFileCard::enterEvent(QEnterEvent*) {
    hovering_ = true;
    syncMenuOpacity();
    update();
}

void DescriptionFileCard::leaveEvent(QEvent*) {
    hovering_ = false;
    syncMenuOpacity();
    update();
}

void DescriptionFileCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !labelRect().contains(event->position())) return;
    actions_.preview(file_.url, file_.name, key());
}

void DescriptionFileCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    populateFileActionsMenu(menu, file_.url, file_.name, key(), false, actions_);
    menu.exec(event->globalPos());
}

// ---- the view ----

QList<std::pair<RichText::Block, std::optional<int>>> RichTextView::numberedRows(const QList<RichText::Block>& blocks) {
    QList<std::pair<RichText::Block, std::optional<int>>> rows;
    ListNumbering numbering;
    for (const RichText::Block& block : blocks) rows.append({block, numbering.next(block.kind.kind == Case::numbered, block.depth)});
    return rows;
}

RichTextView::RichTextView(QList<RichText::Block> blocks, QWidget* parent) : Themed(parent) {
    files_ = new RemoteFileActions(this);
    host_ = new RemoteFileActionsHost(this, *files_);
    open_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(static_cast<int>(leftRoom), 0, 0, 0);
    layout->setSpacing(static_cast<int>(rowSpacing));
    setBlocks(std::move(blocks));
}

RichTextView::~RichTextView() = default;

void RichTextView::setBlocks(QList<RichText::Block> blocks) {
    blocks_ = std::move(blocks);
    auto* box = static_cast<QVBoxLayout*>(layout());
    while (QLayoutItem* item = box->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& [block, number] : numberedRows(blocks_)) {
        if (block.kind.kind == Case::file && block.kind.file) {
            auto* card = new DescriptionFileCard(*block.kind.file, *files_, this);
            auto* row = new QHBoxLayout;
            row->setContentsMargins(static_cast<int>(block.depth * depthInset), 0, 0, 0);
            row->addWidget(card, 1, Qt::AlignLeft);
            row->addStretch(0);
            box->addLayout(row);
            continue;
        }
        auto* row = new RichTextBlockRow(block, number, this);
        connect(row, &RichTextBlockRow::linkClicked, this, &RichTextView::openLink);
        box->addWidget(row);
    }
    box->addStretch(1);
    update();
}

void RichTextView::openLink(const QString& href) {
    // Web and mail links go to the desktop; a file link opens nothing.
    if (const std::optional<QUrl> url = openableLink(href); url && open_) open_(*url);
}

QList<RichTextBlockRow*> RichTextView::rows() const { return findChildren<RichTextBlockRow*>(Qt::FindDirectChildrenOnly); }

QList<DescriptionFileCard*> RichTextView::cards() const { return findChildren<DescriptionFileCard*>(Qt::FindDirectChildrenOnly); }

void RichTextView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (RichTextBlockRow* row : rows()) {
        if (row->block().kind.kind != Case::quote || !row->isVisible()) continue;
        const QRectF bar(row->x() + row->quoteBarX(), row->y(), 2, row->height());
        fillRoundedRect(p, bar, CornerRadii::all(1), ShellPalette::line);
    }
}

}  // namespace velmora
