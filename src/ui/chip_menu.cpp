#include "ui/chip_menu.h"

#include <QMenu>
#include <QPainter>
#include <QtMath>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

ChipMenu::ChipMenu(const QString& text, const std::optional<QString>& icon, bool isActive, std::optional<double> width,
                   bool expands, const std::optional<QString>& help, MenuBuilder content, QWidget* parent)
    : Themed<QAbstractButton>(parent), icon_(icon), active_(isActive), width_(width), expands_(expands), content_(std::move(content)) {
    setText(text);
    setToolTip(help.value_or(QString()));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(text);
    setSizePolicy(expands_ ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &ChipMenu::openMenu);
}

void ChipMenu::setActive(bool active) {
    active_ = active;
    update();
}

void ChipMenu::buildMenu(QMenu& menu) const {
    if (content_) content_(menu);
}

void ChipMenu::openMenu() {
    QMenu menu(this);
    buildMenu(menu);
    emit menuAboutToOpen(&menu);
    if (!menu.isEmpty()) menu.exec(mapToGlobal(QPoint(0, height())));
}

double ChipMenu::contentWidth() const {
    double w = textAdvance(ShellFont::callout, text()) + spacing + minimumSpacer + spacing + Symbols::sideFor(chevronSize);
    if (icon_) w += Symbols::sideFor(iconSize) + spacing;
    return w + 2 * horizontalPadding;
}

QSize ChipMenu::sizeHint() const {
    const double h = QFontMetricsF(ShellFont::callout.font()).height() + 2 * verticalPadding;
    double w = contentWidth();
    if (width_) w = expands_ ? std::max(w, *width_) : *width_;
    return QSize(qCeil(w), qCeil(h));
}

QSize ChipMenu::minimumSizeHint() const {
    const QSize hint = sizeHint();
    return QSize(width_ ? qCeil(*width_) : hint.width(), hint.height());
}

void ChipMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF chip = QRectF(rect());
    const CornerRadii radii = CornerRadii::all(radius);
    fillRoundedRect(p, chip, radii, ShellPalette::surface);
    strokeRoundedRectInside(p, chip, radii, ShellPalette::line, Stroke::hairline);
    if (state_.pressed()) p.setOpacity(0.7);
    const QColor tone = (active_ ? ShellPalette::ink : ShellPalette::muted).resolve();
    const QRectF content = chip.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    double x = content.left();
    if (icon_) {
        const double side = Symbols::sideFor(iconSize);
        Symbols::paint(p, QRectF(x, content.center().y() - side / 2, side, side), *icon_, tone, FontWeight::semibold);
        x += side + spacing;
    }
    const double chevron = Symbols::sideFor(chevronSize);
    const double chevronX = content.right() - chevron;
    p.setPen(tone);
    drawTextInRect(p, QRectF(x, content.top(), chevronX - spacing - minimumSpacer - x, content.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, ShellFont::callout, text());
    Symbols::paint(p, QRectF(chevronX, content.center().y() - chevron / 2, chevron, chevron), u"chevron.down"_s,
                   ShellPalette::inkFaint.resolve(), FontWeight::bold);
}

}  // namespace velmora
