#include "ui/logo.h"

#include <QHBoxLayout>
#include <QtMath>
#include <QPainter>

#include "ui/brand_artwork.h"
#include "ui/palette.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
constexpr double kArtworkSide = 120;
}  // namespace

LogoMark::LogoMark(double size, bool inverted, QWidget* parent) : Themed<QWidget>(parent), size_(size), inverted_(inverted) {
    setFixedSize(sizeHint());
    setAccessibleName(u"Velmora"_s);
}

QSize LogoMark::sizeHint() const { return QSize(qCeil(size_), qCeil(size_)); }

bool LogoMark::drawsForDarkBackground() const { return inverted_ || Theme::currentScheme() == ColorScheme::dark; }

void LogoMark::paint(QPainter& painter, double side, bool onDark) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / kArtworkSide, side / kArtworkSide);
    drawBrandMark(onDark, painter);
    painter.restore();
}

void LogoMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.translate((width() - size_) / 2, (height() - size_) / 2);
    paint(painter, size_, drawsForDarkBackground());
}

TextStyle LogoLockup::nameStyle(double size) {
    const double type = 0.62 * size;
    return TextStyle::inter(type, FontWeight::bold).tracked(-0.03 * type);
}

LogoLockup::LogoLockup(double size, bool inverted, QWidget* parent)
    : Themed<QWidget>(parent),
      mark_(new LogoMark(size, inverted, this)),
      name_(new KitLabel(u"Velmora"_s, nameStyle(size), inverted ? ShellPalette::paperFixed : ShellPalette::ink, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(spacing(size)));
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    row->addWidget(name_, 0, Qt::AlignVCenter);
    row->addStretch();
    name_->setAccessibleName(QString());
    mark_->setAccessibleName(QString());
    setAccessibleName(u"Velmora"_s);
}

}  // namespace velmora
