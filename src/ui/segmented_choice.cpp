#include "ui/segmented_choice.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/tokens.h"

namespace velmora {

namespace {

constexpr double kTabShadowOpacity = 0.08;

// One drawn option.
class Segment : public QAbstractButton {
public:
    Segment(const SegmentedChoice::Option& option, SegmentedChoice& owner, int index)
        : QAbstractButton(&owner), option_(option), owner_(owner), index_(index) {
        setText(option.label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(option.label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    TextStyle font() const {
        const bool bold = owner_.isOn(index_) && owner_.style() == SegmentedChoice::Style::tabs;
        return ShellFont::callout.weighted(bold ? FontWeight::semibold : FontWeight::medium);
    }

    QSize sizeHint() const override {
        const auto& look = SegmentedChoice::Look::of(owner_.style());
        // Measured in the wider weight, so choosing an option never changes its width.
        double w = textAdvance(ShellFont::callout.weighted(FontWeight::semibold), option_.label);
        if (option_.icon) w += Symbols::sideFor(SegmentedChoice::iconSize) + SegmentedChoice::iconSpacing;
        const double h = QFontMetricsF(ShellFont::callout.font()).height() + 2 * look.segmentVerticalPadding;
        return QSize(qCeil(w + 2 * SegmentedChoice::segmentSidePadding), qCeil(h));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& look = SegmentedChoice::Look::of(owner_.style());
        const bool on = owner_.isOn(index_);
        const QRectF body = QRectF(rect());
        const CornerRadii radii = CornerRadii::all(SegmentedChoice::segmentRadius);
        if (on) {
            paintBlurredShadow(p, body, radii, look.onShadow);
            fillRoundedRect(p, body, radii, look.onFill);
        }
        const QColor text = (on ? look.onText : ShellPalette::muted).resolve();
        const TextStyle style = font();
        double width = textAdvance(style, option_.label);
        if (option_.icon) width += Symbols::sideFor(SegmentedChoice::iconSize) + SegmentedChoice::iconSpacing;
        double x = body.center().x() - width / 2;
        if (option_.icon) {
            const double side = Symbols::sideFor(SegmentedChoice::iconSize);
            Symbols::paint(p, QRectF(x, body.center().y() - side / 2, side, side), *option_.icon, text, FontWeight::semibold);
            x += side + SegmentedChoice::iconSpacing;
        }
        p.setPen(text);
        drawTextInRect(p, QRectF(x, body.top(), body.right() - x, body.height()), Qt::AlignLeft | Qt::AlignVCenter, style,
                       option_.label);
    }

private:
    SegmentedChoice::Option option_;
    SegmentedChoice& owner_;
    int index_;
};

}  // namespace

const SegmentedChoice::Look& SegmentedChoice::Look::of(Style style) {
    static const Look ink{2, ShellPalette::line, 5, ShellPalette::ink, ShellPalette::paper, FontWeight::medium, {}};
    static const Look tabs{3,
                           ShellPalette::clear,
                           4,
                           ShellPalette::surface,
                           ShellPalette::ink,
                           FontWeight::semibold,
                           BlurredShadow{Color::fixed(primitive::black).opacity(kTabShadowOpacity), 1, QPointF(0, 1)}};
    return style == Style::ink ? ink : tabs;
}

SegmentedChoice::SegmentedChoice(QList<Option> options, Style style, QWidget* parent)
    : Themed<QWidget>(parent), options_(std::move(options)), style_(style) {
    auto* row = new QHBoxLayout(this);
    const int inset = qRound(Look::of(style).barInset);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(int(segmentSpacing));
    for (int i = 0; i < options_.size(); ++i) {
        auto* segment = new Segment(options_[i], *this, i);
        connect(segment, &QAbstractButton::clicked, this, [this, i] { emit selectionAssigned(options_[i].value); });
        row->addWidget(segment, 0, Qt::AlignVCenter);
        segments_ << segment;
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QString());
}

void SegmentedChoice::setSelection(const QVariant& value) {
    selection_ = value;
    for (QWidget* segment : segments_) segment->update();
}

void SegmentedChoice::setHelp(const std::optional<QString>& help) { setToolTip(help.value_or(QString())); }

bool SegmentedChoice::isOn(int index) const {
    return index >= 0 && index < options_.size() && selection_.isValid() && options_[index].value == selection_;
}

QWidget* SegmentedChoice::segment(int index) const { return segments_.value(index); }

void SegmentedChoice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = QRectF(rect());
    const CornerRadii radii = CornerRadii::all(barRadius);
    fillRoundedRect(p, bar, radii, ShellPalette::wash);
    strokeRoundedRectInside(p, bar, radii, Look::of(style_).barBorder, Stroke::hairline);
}

}  // namespace velmora
