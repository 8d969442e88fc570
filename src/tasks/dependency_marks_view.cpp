#include "tasks/dependency_marks_view.h"

#include <QPainter>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"

namespace velmora {

using namespace Qt::StringLiterals;

const DependencyMarksStyle DependencyMarksStyle::regular{
    .waiting = ShellPalette::coral, .unlocks = ShellPalette::violet, .ready = ShellPalette::success};

DependencyMarksView::DependencyMarksView(const DependencyMarks& marks, QWidget* parent) : Themed(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMarks(marks);
}

void DependencyMarksView::setMarks(const DependencyMarks& marks) {
    if (marks_ == marks && (isHidden() == marks.isEmpty())) return;
    marks_ = marks;
    const QString text = summary(marks_);
    setToolTip(text);
    setAccessibleName(text);
    setVisible(!marks_.isEmpty());
    updateGeometry();
    update();
}

void DependencyMarksView::setScheme(std::optional<ColorScheme> scheme) {
    scheme_ = scheme;
    update();
}

QString DependencyMarksView::summary(const DependencyMarks& marks) {
    const auto titles = [](const QList<DependencyTask>& tasks) {
        QStringList out;
        for (const DependencyTask& task : tasks) out.append(task.title);
        return out.join(u", "_s);
    };
    QStringList lines;
    if (!marks.waitingOn.isEmpty()) lines.append(u"Waiting on "_s + titles(marks.waitingOn));
    if (!marks.unlocks.isEmpty()) lines.append(u"Unlocks "_s + titles(marks.unlocks));
    if (marks.waitingOn.isEmpty() && marks.ready) lines.append(u"Everything it waited on is done."_s);
    return lines.join(u'\n');
}

QList<DependencyMarksView::Piece> DependencyMarksView::pieces() const { return piecesOf(marks_); }

QList<DependencyMarksView::Piece> DependencyMarksView::piecesOf(const DependencyMarks& marks) {
    const DependencyMarksStyle& s = DependencyMarksStyle::regular;
    const double symbolSide = Symbols::sideFor(s.symbolFont.size);
    const auto chip = [&](const QString& symbol, qsizetype count, const Color& color) {
        const QString number = QString::number(count);
        const double width = s.horizontalPadding * 2 + symbolSide + s.chipSpacing + textAdvance(s.numberFont, number);
        return Piece{Piece::chip, symbol, number, color, width};
    };
    QList<Piece> out;
    if (!marks.waitingOn.isEmpty()) out.append(chip(u"lock.fill"_s, marks.waitingOn.size(), s.waiting));
    if (!marks.unlocks.isEmpty()) out.append(chip(u"arrow.right"_s, marks.unlocks.size(), s.unlocks));
    if (marks.ready) {
        const QString text = u"Ready"_s;
        out.append(Piece{Piece::ready, {}, text, s.ready, s.horizontalPadding * 2 + textAdvance(s.readyFont, text)});
    }
    return out;
}

double DependencyMarksView::rowHeight() {
    const DependencyMarksStyle& s = DependencyMarksStyle::regular;
    return std::ceil(s.numberFont.metrics().height()) + s.verticalPadding * 2;
}

QSize DependencyMarksView::sizeFor(const DependencyMarks& marks) {
    const QList<Piece> all = piecesOf(marks);
    if (all.isEmpty()) return {0, 0};
    double width = DependencyMarksStyle::regular.spacing * (all.size() - 1);
    for (const Piece& piece : all) width += piece.width;
    return {int(std::ceil(width)), int(rowHeight())};
}

QSize DependencyMarksView::sizeHint() const { return sizeFor(marks_); }

void DependencyMarksView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QPointF(0, 0), marks_, scheme_);
}

void DependencyMarksView::paint(QPainter& p, const QPointF& topLeft, const DependencyMarks& marks,
                                std::optional<ColorScheme> scheme) {
    const DependencyMarksStyle& s = DependencyMarksStyle::regular;
    const double h = rowHeight();
    double x = topLeft.x();
    const double top = topLeft.y();
    for (const Piece& piece : piecesOf(marks)) {
        const QRectF box(x, top, piece.width, h);
        const QColor color = scheme ? piece.color.resolve(*scheme) : piece.color.resolve();
        p.setPen(color);
        if (piece.kind == Piece::ready) {
            p.fillPath(capsule(box), withAlpha(color, s.readyFillOpacity));
            drawTextInRect(p, box, Qt::AlignCenter, s.readyFont, piece.text);
        } else {
            const QRectF inside = box.adjusted(s.borderWidth / 2, s.borderWidth / 2, -s.borderWidth / 2, -s.borderWidth / 2);
            QPen pen(color, s.borderWidth);
            p.strokePath(capsule(inside), pen);
            const double side = Symbols::sideFor(s.symbolFont.size);
            Symbols::paint(p, QRectF(x + s.horizontalPadding, top + (h - side) / 2, side, side), piece.symbol, color,
                           s.symbolFont.weight);
            p.setPen(color);
            drawTextInRect(p, QRectF(x + s.horizontalPadding + side + s.chipSpacing, top, piece.width, h),
                           Qt::AlignLeft | Qt::AlignVCenter, s.numberFont, piece.text);
        }
        x += piece.width + s.spacing;
    }
}

}  // namespace velmora
