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

QList<DependencyMarksView::Piece> DependencyMarksView::pieces() const {
    const DependencyMarksStyle& s = style_;
    const double symbolSide = Symbols::sideFor(s.symbolFont.size);
    const auto chip = [&](const QString& symbol, qsizetype count, const Color& color) {
        const QString number = QString::number(count);
        const double width = s.horizontalPadding * 2 + symbolSide + s.chipSpacing + textAdvance(s.numberFont, number);
        return Piece{Piece::chip, symbol, number, color, width};
    };
    QList<Piece> out;
    if (!marks_.waitingOn.isEmpty()) out.append(chip(u"lock.fill"_s, marks_.waitingOn.size(), s.waiting));
    if (!marks_.unlocks.isEmpty()) out.append(chip(u"arrow.right"_s, marks_.unlocks.size(), s.unlocks));
    if (marks_.ready) {
        const QString text = u"Ready"_s;
        out.append(Piece{Piece::ready, {}, text, s.ready, s.horizontalPadding * 2 + textAdvance(s.readyFont, text)});
    }
    return out;
}

double DependencyMarksView::rowHeight() const {
    return std::ceil(style_.numberFont.metrics().height()) + style_.verticalPadding * 2;
}

QSize DependencyMarksView::sizeHint() const {
    const QList<Piece> all = pieces();
    if (all.isEmpty()) return {0, 0};
    double width = style_.spacing * (all.size() - 1);
    for (const Piece& piece : all) width += piece.width;
    return {int(std::ceil(width)), int(rowHeight())};
}

void DependencyMarksView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const DependencyMarksStyle& s = style_;
    const double h = rowHeight();
    double x = 0;
    for (const Piece& piece : pieces()) {
        const QRectF box(x, 0, piece.width, h);
        const QColor color = scheme_ ? piece.color.resolve(*scheme_) : piece.color.resolve();
        p.setPen(color);
        if (piece.kind == Piece::ready) {
            p.fillPath(capsule(box), withAlpha(color, s.readyFillOpacity));
            drawTextInRect(p, box, Qt::AlignCenter, s.readyFont, piece.text);
        } else {
            const QRectF inside = box.adjusted(s.borderWidth / 2, s.borderWidth / 2, -s.borderWidth / 2, -s.borderWidth / 2);
            QPen pen(color, s.borderWidth);
            p.strokePath(capsule(inside), pen);
            const double side = Symbols::sideFor(s.symbolFont.size);
            Symbols::paint(p, QRectF(x + s.horizontalPadding, (h - side) / 2, side, side), piece.symbol, color,
                           s.symbolFont.weight);
            p.setPen(color);
            drawTextInRect(p, QRectF(x + s.horizontalPadding + side + s.chipSpacing, 0, piece.width, h),
                           Qt::AlignLeft | Qt::AlignVCenter, s.numberFont, piece.text);
        }
        x += piece.width + s.spacing;
    }
}

}  // namespace velmora
