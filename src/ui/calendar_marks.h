#pragma once
// Small drawings the calendar puts on its tiles. `BlockStatusRing`: the status of a block's
// task as a ring that fills as the task advances. `SlotZone`: a held or proposed slot as a
// faint tint, diagonal hatching and corner brackets; it takes no clicks. `EventFaces`: an
// event's guests as overlapping initials discs with one more counting the rest. The shapes
// (`halfDisc`, `slotHatch`, `viewfinderCorners`) turn a rectangle into an outline.
#include <QPainterPath>
#include <QWidget>

#include "foundation/shared_enums.h"
#include "models/calendar_identity.h"
#include "ui/color.h"
#include "ui/themed.h"

namespace velmora {

QPainterPath halfDisc(const QRectF& rect);
QPainterPath slotHatch(const QRectF& rect);
QPainterPath viewfinderCorners(const QRectF& rect);

class BlockStatusRing : public Themed<QWidget> {
    Q_OBJECT
public:
    BlockStatusRing(TaskStatus status, double size, QWidget* parent = nullptr);

    static Color colorFor(TaskStatus status);
    static double ringWidth(double size) { return std::max(0.12 * size, 1.0); }
    static constexpr double reviewInset = 0.22;
    static constexpr double checkScale = 0.55;
    static void paint(QPainter& painter, const QRectF& box, TaskStatus status);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskStatus status_;
    double size_;
};

class SlotZone : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double tintOpacity = 0.04;
    static constexpr double hatchOpacity = 0.2;
    static constexpr double hatchWidth = 1.5;

    SlotZone(const Color& tint, double corner, QWidget* parent = nullptr);
    static void paint(QPainter& painter, const QRectF& zone, const Color& tint, double corner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Color tint_;
    double corner_;
};

class EventFaces : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double overlap = 4;
    static constexpr double lightenOpacity = 0.24;
    static constexpr double rimWidth = 1.5;
    static constexpr double textScale = 9.0 / 17.0;
    static constexpr double minimumTextScale = 0.7;
    static constexpr double textPadding = 1;

    EventFaces(const CalendarIdentity::Faces& faces, const Color& ring, double size, QWidget* parent = nullptr);

    // The discs' texts: the initials, then "+N" for the rest.
    static QStringList discTexts(const CalendarIdentity::Faces& faces);
    static QString accessibilityLabel(const CalendarIdentity::Faces& faces);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CalendarIdentity::Faces faces_;
    Color ring_;
    double size_;
};

}  // namespace velmora
