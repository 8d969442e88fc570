#include "ui/dialog_frame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/palette.h"
#include "ui/tokens.h"

namespace velmora {

namespace {
constexpr int kInset = 18;
constexpr int kHeaderTop = 16;
constexpr int kHeaderBottom = 12;
constexpr int kFooterVertical = 12;
constexpr int kHeaderSpacing = 3;
constexpr int kBodySpacing = 16;
constexpr int kFooterSpacing = 8;
}  // namespace

Divider::Divider(QWidget* parent) : Themed<QWidget>(parent) {
    setFixedHeight(int(Stroke::hairline));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ShellPalette::line.resolve()); }

DialogFrame::DialogFrame(const QString& title, const std::optional<QString>& subtitle, double width, double height,
                         QWidget* parent)
    : Themed<QWidget>(parent), title_(new KitLabel(title, ShellFont::title2, ShellPalette::ink, this)) {
    setFixedSize(qRound(width), qRound(height));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(kInset, kHeaderTop, kInset, kHeaderBottom);
    header->setSpacing(kHeaderSpacing);
    header->addWidget(title_);
    if (subtitle) {
        subtitle_ = new KitLabel(*subtitle, ShellFont::callout, ShellPalette::muted, this);
        subtitle_->setWordWrap(true);
        header->addWidget(subtitle_);
    }
    column->addLayout(header);
    column->addWidget(new Divider(this));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* bodyWidget = new QWidget;
    bodyWidget->setAutoFillBackground(false);
    body_ = new QVBoxLayout(bodyWidget);
    body_->setContentsMargins(kInset, kInset, kInset, kInset);
    body_->setSpacing(kBodySpacing);
    body_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(bodyWidget);
    column->addWidget(scroll_, 1);

    column->addWidget(new Divider(this));
    footer_ = new QHBoxLayout;
    footer_->setContentsMargins(kInset, kFooterVertical, kInset, kFooterVertical);
    footer_->setSpacing(kFooterSpacing);
    footer_->addStretch(1);
    column->addLayout(footer_);
}

}  // namespace velmora
