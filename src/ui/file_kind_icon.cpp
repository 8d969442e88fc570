#include "ui/file_kind_icon.h"

#include <QPainter>
#include <QtMath>

#include "ui/painting.h"
#include "ui/symbols.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
constexpr Color kLinkTile = Color::fixed(0xE8EEFC);
constexpr Color kLinkInk = Color::fixed(0x2F5CE6);
constexpr Color kPageStroke = Color::fixed(0xD4D4D8);
constexpr double kLinkRadius = 0.26;
constexpr double kLinkSymbol = 0.5;
}  // namespace

FileKindIcon::FileKindIcon(TaskFiles::Kind kind, double width, QWidget* parent)
    : Themed<QWidget>(parent), kind_(kind), width_(width) {
    setFixedSize(sizeHint());
    setAccessibleName(kind == TaskFiles::Kind::link ? u"Link"_s : QString());
}

QString FileKindIcon::label(TaskFiles::Kind kind) {
    switch (kind) {
    case TaskFiles::Kind::pdf: return u"PDF"_s;
    case TaskFiles::Kind::image: return u"IMG"_s;
    case TaskFiles::Kind::sheet: return u"XLS"_s;
    case TaskFiles::Kind::doc: return u"DOC"_s;
    case TaskFiles::Kind::video: return u"VID"_s;
    case TaskFiles::Kind::audio: return u"AUD"_s;
    case TaskFiles::Kind::file: return u"FILE"_s;
    case TaskFiles::Kind::link: return {};
    }
    return {};
}

Color FileKindIcon::tabColor(TaskFiles::Kind kind) {
    switch (kind) {
    case TaskFiles::Kind::pdf: return Color::fixed(0xC43328);
    case TaskFiles::Kind::image: return Color::fixed(0x2F5CE6);
    case TaskFiles::Kind::sheet: return Color::fixed(0x1F7A4A);
    case TaskFiles::Kind::doc: return Color::fixed(0x3B4BB8);
    case TaskFiles::Kind::video: return Color::fixed(0x7A4BC4);
    case TaskFiles::Kind::audio: return Color::fixed(0xB8663B);
    case TaskFiles::Kind::file: return Color::fixed(0x71717A);
    case TaskFiles::Kind::link: return kLinkInk;
    }
    return Color::fixed(0x71717A);
}

double FileKindIcon::labelSize(TaskFiles::Kind kind, double width) {
    return (label(kind).size() <= 3 ? 6.6 : 5.6) * width / 28;
}

QPainterPath FileKindIcon::pagePath(double u) {
    QPainterPath page;
    page.moveTo(5 * u, 1.5 * u);
    page.lineTo(17 * u, 1.5 * u);
    page.lineTo(24.5 * u, 9 * u);
    page.lineTo(24.5 * u, 29 * u);
    page.quadTo(24.5 * u, 30.5 * u, 23 * u, 30.5 * u);
    page.lineTo(5 * u, 30.5 * u);
    page.quadTo(3.5 * u, 30.5 * u, 3.5 * u, 29 * u);
    page.lineTo(3.5 * u, 3 * u);
    page.quadTo(3.5 * u, 1.5 * u, 5 * u, 1.5 * u);
    page.closeSubpath();
    return page;
}

void FileKindIcon::paint(QPainter& p, const QRectF& slot, TaskFiles::Kind kind) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double width = slot.width();
    if (kind == TaskFiles::Kind::link) {
        const QRectF tile(slot.left(), slot.center().y() - width / 2, width, width);
        fillRoundedRect(p, tile, CornerRadii::all(kLinkRadius * width), kLinkTile);
        const double side = Symbols::sideFor(kLinkSymbol * width);
        Symbols::paint(p, QRectF(tile.center().x() - side / 2, tile.center().y() - side / 2, side, side), u"link"_s,
                       kLinkInk.resolve(), FontWeight::semibold);
        p.restore();
        return;
    }
    const double u = width / 28;
    p.translate(slot.topLeft());
    const QPen stroke(kPageStroke.resolve(), strokeWidth(width));
    const QPainterPath page = pagePath(u);
    p.fillPath(page, Qt::white);
    p.strokePath(page, stroke);
    QPainterPath fold;
    fold.moveTo(17 * u, 1.5 * u);
    fold.lineTo(17 * u, 8 * u);
    fold.quadTo(17 * u, 9 * u, 18 * u, 9 * u);
    fold.lineTo(24.5 * u, 9 * u);
    p.strokePath(fold, stroke);
    const QRectF tab(0.5 * u, 15 * u, 19 * u, 10 * u);
    fillRoundedRect(p, tab, CornerRadii::all(2 * u), tabColor(kind));
    p.setPen(Qt::white);
    const TextStyle font = TextStyle::inter(labelSize(kind, width), FontWeight::bold);
    drawTextInRect(p, QRectF(10 * u - tab.width(), 20 * u - tab.height(), 2 * tab.width(), 2 * tab.height()), Qt::AlignCenter,
                   font, label(kind));
    p.restore();
}

QSize FileKindIcon::sizeHint() const {
    const QSizeF s = slotSize(width_);
    return QSize(qCeil(s.width()), qCeil(s.height()));
}

void FileKindIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(QPointF(0, 0), slotSize(width_)), kind_);
}

}  // namespace velmora
