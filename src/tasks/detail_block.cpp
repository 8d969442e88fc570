#include "tasks/detail_block.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/palette.h"

namespace velmora {

const DetailBlockStyle DetailBlockStyle::regular{};

DetailBlock::DetailBlock(const QString& title, QWidget* accessory, QWidget* content, QWidget* parent)
    : Themed(parent), content_(content) {
    const DetailBlockStyle& s = style_;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, int(s.verticalPadding), 0, int(s.verticalPadding) + 1);
    row->setSpacing(int(s.spacing));
    auto* label = new QVBoxLayout;
    label->setSpacing(4);
    title_ = new KitLabel(title, s.labelFont, ShellPalette::muted, this);
    title_->setFixedWidth(int(s.labelWidth));
    label->addWidget(title_);
    if (accessory) {
        accessory->setParent(this);
        label->addWidget(accessory);
    }
    label->addStretch(1);
    row->addLayout(label);
    content_->setParent(this);
    row->addWidget(content_, 1);
}

QString DetailBlock::title() const { return title_->text(); }

void DetailBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 1, width(), 1), ShellPalette::line.opacity(style_.dividerOpacity).resolve());
}

DetailEmpty::DetailEmpty(const QString& text, QWidget* parent) : Themed(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_ = new KitLabel(text, ShellFont::callout, ShellPalette::inkFaint, this);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(label_, 1);
}

QString DetailEmpty::text() const { return label_->text(); }

}  // namespace velmora
