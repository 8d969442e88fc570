#include "ui/spinner.h"

#include <QPainter>

#include "foundation/clock.h"
#include "ui/palette.h"
#include "ui/painting.h"

namespace velmora {

namespace {
constexpr int kSpokes = 12;
}  // namespace

const SpinnerStyle SpinnerStyle::regular{};
const SpinnerStyle SpinnerStyle::mini{10, 1.2, 2.2, 4.2};

Spinner::Spinner(QWidget* parent, const SpinnerStyle& style)
    : Themed<QWidget>(parent), style_(style), color_(ShellPalette::muted) {
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Spinner::~Spinner() { AnimationDriver::shared().cancel(frames_); }

QSize Spinner::sizeHint() const { return QSize(qRound(style_.side), qRound(style_.side)); }

void Spinner::setColor(const Color& color) {
    color_ = color;
    update();
}

bool Spinner::isSpinning() const { return AnimationDriver::shared().isActive(frames_); }

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    AnimationDriver::shared().cancel(frames_);
    frames_ = AnimationDriver::shared().startFrames(this, [this] { update(); });
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    AnimationDriver::shared().cancel(frames_);
}

void Spinner::paint(QPainter& painter, const QRectF& box, const SpinnerStyle& style, const QColor& color, double turn) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    // Whole spokes only, so the mark ticks round like the system's.
    painter.rotate(std::floor(turn * kSpokes) * 360.0 / kSpokes);
    for (int i = 0; i < kSpokes; ++i) {
        painter.setPen(QPen(withAlpha(color, 0.15 + 0.85 * i / double(kSpokes - 1)), style.spokeWidth, Qt::SolidLine,
                            Qt::RoundCap));
        painter.drawLine(QPointF(0, -style.innerRadius), QPointF(0, -style.outerRadius));
        painter.rotate(360.0 / kSpokes);
    }
    painter.restore();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto now = Clock::system().monotonicNow();
    const double turn = isSpinning() ? double(now.count() % style_.turn.count()) / double(style_.turn.count()) : 0.0;
    paint(painter, QRectF(rect()), style_, color_.resolve(), turn);
}

}  // namespace velmora
