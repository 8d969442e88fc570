#include "ui/page_header.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/palette.h"

namespace velmora {

namespace {
constexpr int kSpacing = 16;
constexpr int kTextSpacing = 3;
constexpr int kMinimumGap = 8;
constexpr int kActionSpacing = 8;
constexpr QMargins kPadding(24, 18, 24, 14);
constexpr int kSubtitleLines = 2;
}  // namespace

PageHeader::PageHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* parent)
    : Themed<QWidget>(parent), title_(new KitLabel(title, titleStyle, ShellPalette::ink, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding);
    row->setSpacing(kSpacing);
    auto* text = new QVBoxLayout;
    text->setSpacing(kTextSpacing);
    text->addWidget(title_);
    if (subtitle) {
        subtitle_ = new KitLabel(*subtitle, ShellFont::body, ShellPalette::muted, this);
        subtitle_->setWordWrap(true);
        subtitle_->setMaximumHeight(int(QFontMetricsF(ShellFont::body.font()).lineSpacing() * kSubtitleLines + 1));
        text->addWidget(subtitle_);
    }
    row->addLayout(text, 1);
    row->addSpacing(kMinimumGap);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(kActionSpacing);
    actions_->setSizeConstraint(QLayout::SetFixedSize);
    row->addLayout(actions_, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

}  // namespace velmora
