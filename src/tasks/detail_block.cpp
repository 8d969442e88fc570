#include "tasks/detail_block.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"

namespace velmora {

namespace {
constexpr double chipPadX = 7;
constexpr double chipPadY = 3;
constexpr double chipGap = 4;
}  // namespace

const DetailBlockStyle DetailBlockStyle::regular{};

DetailBlock::DetailBlock(const QString& title, QWidget* accessory, QWidget* content, QWidget* parent)
    : Themed(parent), content_(content) {
    const DetailBlockStyle& s = style_;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(s.spacing));
    if (!title.isEmpty() || accessory) {
        header_ = new QWidget(this);
        auto* row = new QHBoxLayout(header_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(s.spacing));
        if (!title.isEmpty()) {
            title_ = new KitLabel(title, s.titleFont, ShellPalette::ink, header_);
            title_->setWordWrap(true);
            row->addWidget(title_);
        }
        row->addStretch(1);
        if (accessory) {
            accessory->setParent(header_);
            row->addWidget(accessory);
        }
        column->addWidget(header_);
    }
    content_->setParent(this);
    column->addWidget(content_);
}

QString DetailBlock::title() const { return title_ ? title_->text() : QString(); }

DetailEmpty::DetailEmpty(const QString& text, QWidget* parent) : Themed(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_ = new KitLabel(text, ShellFont::callout, ShellPalette::inkFaint, this);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(label_, 1);
}

QString DetailEmpty::text() const { return label_->text(); }

FactChip::FactChip(const QString& text, const QString& symbol, const Color& tint, bool isAction, QWidget* parent)
    : Themed(parent), symbol_(symbol), tint_(tint), isAction_(isAction) {
    setText(text);
    setCursor(isAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(isAction ? Qt::TabFocus : Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FactChip::setFact(const QString& text, const QString& symbol, const Color& tint, bool isAction) {
    setText(text);
    symbol_ = symbol;
    tint_ = tint;
    isAction_ = isAction;
    updateGeometry();
    update();
}

QSize FactChip::sizeHint() const {
    const QFontMetricsF& m = ShellFont::caption.metrics();
    double w = chipPadX * 2 + m.horizontalAdvance(text());
    if (!symbol_.isEmpty()) w += Symbols::sideFor(ShellFont::caption.size) + chipGap;
    return QSize(int(std::ceil(w)), int(std::ceil(m.height() + chipPadY * 2)));
}

void FactChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (isAction_)
        strokeRoundedRectInside(p, box, CornerRadii::all(box.height() / 2), ShellPalette::line, 1);
    else
        fillRoundedRect(p, box, CornerRadii::all(box.height() / 2), ShellPalette::wash);
    const QColor color = tint_.resolve();
    double x = chipPadX;
    if (!symbol_.isEmpty()) {
        const double side = Symbols::sideFor(ShellFont::caption.size);
        Symbols::paint(p, QRectF(x, (height() - side) / 2, side, side), symbol_, color);
        x += side + chipGap;
    }
    p.setFont(ShellFont::caption.font());
    p.setPen(color);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

MetaRow::MetaRow(const QString& label, QWidget* value, QWidget* parent) : Themed(parent), value_(value) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 7);
    row->setSpacing(10);
    label_ = new KitLabel(label, ShellFont::caption, ShellPalette::muted, this);
    label_->setFixedWidth(labelWidth);
    label_->setWordWrap(true);
    row->addWidget(label_, 0, Qt::AlignTop);
    value_->setParent(this);
    row->addWidget(value_, 0, Qt::AlignTop);
    row->addStretch(1);
}

QString MetaRow::label() const { return label_->text(); }

void MetaRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 1, width(), 1), ShellPalette::line.opacity(0.6).resolve());
}

}  // namespace velmora
