#include "tasks/day_timeline.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "models/clock_text.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr TextStyle hourStyle = TextStyle::inter(10, FontWeight::semibold);
constexpr TextStyle itemTitleStyle = TextStyle::inter(10.5, FontWeight::bold);
constexpr TextStyle itemTimeStyle = TextStyle::inter(10.5);
constexpr TextStyle spanStyle = TextStyle::inter(11, FontWeight::heavy);
constexpr TextStyle thisTaskStyle = TextStyle::inter(11, FontWeight::medium);
constexpr double frameRadius = 12;
constexpr double dragThreshold = 2;

QString clock(qint64 minutes) { return QString::number(minutes / 60) + u':' + u"%1"_s.arg(minutes % 60, 2, 10, QChar(u'0')); }

}  // namespace

qint64 DayTimeline::Geometry::snapped(qint64 minute, qint64 length) const {
    qint64 m = std::max(minute, firstHour * 60);
    m = std::min(m, lastHour * 60 - length);
    return qint64(std::llround(double(m) / 15.0)) * 15;
}

qint64 DayTimeline::Geometry::clicked(double atY, qint64 length) const {
    const qint64 minute = firstHour * 60 + qint64(std::trunc((atY - top) / hourHeight * 60));
    return snapped(minute - length / 2, length);
}

qint64 DayTimeline::Geometry::dragged(qint64 origin, double dy, qint64 length) const {
    return snapped(origin + qint64(std::trunc(dy / hourHeight * 60)), length);
}

double DayTimeline::Geometry::blockHeight(qint64 length) const { return std::max(double(length) / 60 * hourHeight - 2, 18.0); }

std::optional<std::pair<double, double>> DayTimeline::Geometry::itemSpan(qint64 fromMinute, qint64 toMinute) const {
    const qint64 from = std::max(fromMinute, firstHour * 60);
    const qint64 to = std::min(toMinute, lastHour * 60);
    if (from >= to) return std::nullopt;
    const double top = y(double(from)) + 1;
    return std::pair{top, std::max(y(double(to)) - y(double(from)) - 2, 14.0)};
}

DayTimeline::DayTimeline(const Geometry& geometry, QWidget* parent) : Themed<QWidget>(parent), geometry_(geometry) {
    setMouseTracking(true);
    setMinimumHeight(int(std::ceil(geometry_.height())));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DayTimeline::setDay(const QDateTime& day) {
    day_ = day;
    update();
}
void DayTimeline::setItems(QList<TaskTime::DayItem> items) {
    items_ = std::move(items);
    update();
}
void DayTimeline::setStart(qint64 start) {
    start_ = start;
    update();
}
void DayTimeline::setLength(qint64 length) {
    length_ = length;
    update();
}
void DayTimeline::setIsBad(bool bad) {
    isBad_ = bad;
    update();
}

QSize DayTimeline::sizeHint() const { return QSize(330, int(std::ceil(geometry_.height()))); }

QRectF DayTimeline::blockRect() const {
    const double left = geometry_.gutter + 14;
    return QRectF(left, geometry_.y(double(start_)), std::max(0.0, width() - 16 - left), geometry_.blockHeight(length_));
}

void DayTimeline::writeStart(qint64 start) {
    if (start == start_) return;
    start_ = start;
    update();
    emit startChanged(start);
}

void DayTimeline::updateCursor(const QPointF& at) {
    // The open hand over the block says it can be dragged.
    if (blockRect().contains(at)) {
        setCursor(Qt::OpenHandCursor);
    } else {
        unsetCursor();
    }
}

bool DayTimeline::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (blockRect().contains(help->pos())) {
            setToolTip(u"Drag to move it"_s);
        } else {
            setToolTip(QString());
        }
    }
    return Themed<QWidget>::event(e);
}

void DayTimeline::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressAt_ = e->position();
    pressOnBlock_ = blockRect().contains(e->position());
    dragging_ = false;
}

void DayTimeline::mouseMoveEvent(QMouseEvent* e) {
    if (!pressAt_) {
        updateCursor(e->position());
        return;
    }
    if (!pressOnBlock_) return;
    const QPointF delta = e->position() - *pressAt_;
    if (!dragging_ && std::hypot(delta.x(), delta.y()) < dragThreshold) return;
    dragging_ = true;
    if (!dragOrigin_) dragOrigin_ = start_;
    writeStart(geometry_.dragged(*dragOrigin_, delta.y(), length_));
}

void DayTimeline::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressAt_) return;
    const QPointF at = *pressAt_;
    const bool wasDrag = dragging_;
    pressAt_.reset();
    dragOrigin_.reset();
    dragging_ = false;
    // A click outside the gutter centres the block on the clicked time.
    if (!wasDrag && !pressOnBlock_ && at.x() >= geometry_.gutter) writeStart(geometry_.clicked(at.y(), length_));
    updateCursor(e->position());
}

void DayTimeline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Calendar calendar = Calendar::current();
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(frame, frameRadius, frameRadius);
    p.save();
    p.setClipPath(clip);
    p.fillRect(rect(), ShellPalette::surface.resolve());

    // Hour rows.
    for (qint64 h = geometry_.firstHour; h <= geometry_.lastHour; ++h) {
        const double y = geometry_.y(double(h * 60));
        const Color line = ShellPalette::line.opacity(h % 2 == 1 ? 0.45 : 1.0);
        p.setPen(QPen(line.resolve(), Stroke::hairline));
        p.drawLine(QPointF(geometry_.gutter, y), QPointF(width(), y));
        p.setFont(hourStyle.font());
        p.setPen(ShellPalette::muted.resolve());
        p.drawText(QRectF(7, y - 6, geometry_.gutter - 7, 12), Qt::AlignLeft | Qt::AlignVCenter, QString::number(h) + u":00"_s);
    }

    // The day's items.
    for (const TaskTime::DayItem& item : items_) {
        const auto span = geometry_.itemSpan(minuteOfDay(item.start, calendar), minuteOfDay(item.end, calendar));
        if (!span) continue;
        const QRectF r(geometry_.gutter + 6, span->first, std::max(0.0, width() - 8 - geometry_.gutter - 6), span->second);
        p.setPen(QPen(ShellPalette::line.resolve(), Stroke::hairline));
        p.setBrush((item.isThisTask ? ShellPalette::blue.opacity(0.12) : ShellPalette::wash).resolve());
        p.drawRoundedRect(r, 6, 6);
        const QRectF inner = r.adjusted(7, 2, -7, -2);
        p.setFont(itemTitleStyle.font());
        p.setPen(ShellPalette::ink.opacity(0.75).resolve());
        const QString title = itemTitleStyle.metrics().elidedText(item.title, Qt::ElideRight, inner.width() * 0.7);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, title);
        p.setFont(itemTimeStyle.font());
        p.setPen(ShellPalette::ink.opacity(0.75 * 0.7).resolve());
        p.drawText(inner.adjusted(itemTitleStyle.metrics().horizontalAdvance(title) + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                   clockText(item.start, calendar));
    }

    // Now.
    const QDateTime now = Clock::system().now();
    if (day_.isValid() && calendar.dayOf(day_) == calendar.dayOf(now)) {
        const qint64 m = minuteOfDay(now, calendar);
        if (m >= geometry_.firstHour * 60 && m <= geometry_.lastHour * 60) {
            const double y = geometry_.y(double(m));
            p.setPen(QPen(ShellPalette::coral.resolve(), 2));
            p.drawLine(QPointF(geometry_.gutter, y), QPointF(width(), y));
        }
    }

    // The task's block, with its hard shadow in the state colour.
    const QRectF block = blockRect();
    const Color state = isBad_ ? ShellPalette::coral : ShellPalette::inkFixed;
    p.setPen(Qt::NoPen);
    p.setBrush(state.resolve());
    p.drawRoundedRect(block.translated(3, 3), 7, 7);
    p.setPen(QPen(state.resolve(), 2));
    p.setBrush(ShellPalette::blue.resolve());
    p.drawRoundedRect(block.adjusted(1, 1, -1, -1), 7, 7);
    const QRectF label = block.adjusted(8, 0, -8, 0);
    const QColor nearWhite = ShellPalette::paperFixed.resolve();
    const double lineHeight = std::min(block.height(), 22.0);
    const QRectF line(label.left(), label.top(), label.width(), lineHeight);
    const double side = Symbols::sideFor(10);
    QColor handle = nearWhite;
    handle.setAlphaF(0.8);
    Symbols::paint(p, QRectF(line.left(), line.center().y() - side / 2, side, side), u"line.3.horizontal"_s, handle, FontWeight::bold);
    const QString spanText = clock(start_) + u" to "_s + clock(start_ + length_);
    p.setFont(spanStyle.font());
    p.setPen(nearWhite);
    const QRectF spanRect = line.adjusted(side + 5, 0, 0, 0);
    p.drawText(spanRect, Qt::AlignLeft | Qt::AlignVCenter, spanText);
    QColor soft = nearWhite;
    soft.setAlphaF(0.85);
    p.setFont(thisTaskStyle.font());
    p.setPen(soft);
    p.drawText(spanRect.adjusted(spanStyle.metrics().horizontalAdvance(spanText) + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               u"this task"_s);
    p.restore();

    p.setPen(QPen(ShellPalette::ink.resolve(), Stroke::card));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, frameRadius, frameRadius);
}

}  // namespace velmora
