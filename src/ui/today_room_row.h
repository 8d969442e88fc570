#pragma once
// The today room's pieces. `TodayRoomRow` is one selectable choice: an optional digit badge (or
// a lock), a bold main line, a muted detail line and an optional cream tag, on a paper card with
// a hard shadow while selected; a locked row is dimmed as a whole. `TodayRoomStrip` is the thin
// timeline of the part of the day under discussion: blocks in ink, calls in violet, offered
// times in gold, the now mark in coral, with the start and end times below.
#include <QWidget>

#include <optional>

#include "models/today_room_strip.h"
#include "ui/themed.h"

namespace velmora {

struct TodayRoomRowContent {
    std::optional<int> number;
    QString main;
    QString detail;
    std::optional<QString> tag;
    bool selected = false;
    bool locked = false;
    double minHeight = 44;
    double mainSize = 13;
    double detailSize = 11;
};

class TodayRoomRow : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double spacing = 9;
    static constexpr double badgeSide = 19;
    static constexpr double badgeRadius = 6;
    static constexpr double badgeBorder = 1.5;
    static constexpr double badgeBorderOpacity = 0.7;
    static constexpr double lockSize = 10;
    static constexpr double textSpacing = 2;
    static constexpr double minimumSpacer = 4;
    static constexpr double tagHorizontalPadding = 6;
    static constexpr double tagVerticalPadding = 3;
    static constexpr double horizontalPadding = 10;
    static constexpr double verticalPadding = 7;
    static constexpr double radius = 10;
    static constexpr double selectedBorder = 2;
    static constexpr double shadowOffset = 3;
    static constexpr double lockedOpacity = 0.6;
    static constexpr double idealWidth = 240;

    explicit TodayRoomRow(const TodayRoomRowContent& content, QWidget* parent = nullptr);

    void setContent(const TodayRoomRowContent& content);
    const TodayRoomRowContent& content() const { return content_; }
    // The card's rectangle (the widget keeps room for the selected shadow beside it).
    QRectF cardRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCard(QPainter& painter) const;

    TodayRoomRowContent content_;
};

// The hard shadow of a selected card: its shape in `solidShadowInk`, 3 right and 3 down.
void paintSelectedShadow(QPainter& painter, const QPainterPath& shape, bool on);

class TodayRoomStrip : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double trackRadius = 3;
    static constexpr double trackOpacity = 0.06;
    static constexpr double minimumWidth = 2;
    static constexpr double nowWidth = 2;
    static constexpr double nowOverhang = 2;
    static constexpr double columnSpacing = 3;

    TodayRoomStrip(const TodayRoomFlowStrip& strip, QList<CoachPlan::Interval> proposed, double height, QWidget* parent = nullptr);

    // Where a minute lies on a bar `width` wide.
    static double xFor(qint64 minute, const TodayRoomFlowStrip& strip, double width);
    // The rectangle of an interval on the bar (at least 2 wide, nothing clipped).
    static QRectF intervalRect(const CoachPlan::Interval& interval, const TodayRoomFlowStrip& strip, double width, double height);
    static bool showsNow(const TodayRoomFlowStrip& strip) { return strip.start < strip.now && strip.now < strip.end; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TodayRoomFlowStrip strip_;
    QList<CoachPlan::Interval> proposed_;
    double height_;
};

}  // namespace velmora
