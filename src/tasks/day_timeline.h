#pragma once
// One day between two whole hours as a vertical hour grid: the day's blocks and events, a line
// at the current time when the day is today, and the block of the task being booked, which is
// dragged or placed by a click. The view reports the new start through `startChanged`; the
// start is kept inside the shown hours and snapped to a quarter hour.
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

#include "models/task_time.h"
#include "ui/themed.h"

namespace velmora {

class DayTimeline : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Geometry {
        double hourHeight = 30;
        qint64 firstHour = 8;
        qint64 lastHour = 20;
        double gutter = 40;
        double top = 8;

        // Where a minute of the day lies, counted down from the top of the view.
        double y(double minute) const { return (minute - double(firstHour) * 60) / 60 * hourHeight + top; }
        double height() const { return 2 * top + double(lastHour - firstHour) * hourHeight; }
        // Clamped into the shown hours (the upper bound last), then rounded to 15 minutes.
        qint64 snapped(qint64 minute, qint64 length) const;
        // The start that centres a block of `length` on the clicked height.
        qint64 clicked(double y, qint64 length) const;
        // The start after dragging `dy` points from a drag that began at `origin`.
        qint64 dragged(qint64 origin, double dy, qint64 length) const;
        // The height the task's block is drawn with, and an item's drawn span (none: not drawn).
        double blockHeight(qint64 length) const;
        std::optional<std::pair<double, double>> itemSpan(qint64 fromMinute, qint64 toMinute) const;
    };

    DayTimeline(const Geometry& geometry, QWidget* parent = nullptr);

    void setDay(const QDateTime& day);
    void setItems(QList<TaskTime::DayItem> items);
    void setStart(qint64 start);
    void setLength(qint64 length);
    void setIsBad(bool bad);
    qint64 start() const { return start_; }
    const Geometry& geometry() const { return geometry_; }
    // The task's block, in the view's coordinates.
    QRectF blockRect() const;

    QSize sizeHint() const override;

signals:
    void startChanged(qint64 start);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void writeStart(qint64 start);
    void updateCursor(const QPointF& at);

    Geometry geometry_;
    QDateTime day_;
    QList<TaskTime::DayItem> items_;
    qint64 start_ = 540;
    qint64 length_ = 60;
    bool isBad_ = false;
    std::optional<qint64> dragOrigin_;
    std::optional<QPointF> pressAt_;
    bool pressOnBlock_ = false;
    bool dragging_ = false;
};

}  // namespace velmora
