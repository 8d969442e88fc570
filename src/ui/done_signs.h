#pragma once
// The kit's look for finishing a task, and the bookkeeping that lets a list animate only the
// tasks that have just been finished.
//
//   DoneArrivals      which tasks have just arrived at done (a board keeps one per screen)
//   DoneReveal        the five staged flags the task sheet plays when a task turns done
//   TaskTickMark      a circle that fills and draws its check
//   StruckTitle       a title whose orange strike draws in from its leading edge
//   TaskClearedLabel  "TASK CLEARED"
//   TaskDoneCard      the orange "Done" card with its Reopen button
//   checkStroke, topDiagonalCut, bottomDiagonalCut   the shapes they are drawn with
//   finishAfterTick   holds a tick on screen around an action
// Colours are fixed (ink, paper, orange), whatever the appearance.
#include <QAbstractButton>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QTimeZone>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "foundation/clock.h"
#include "foundation/shared_enums.h"
#include "models/task_item.h"
#include "ui/animation.h"
#include "ui/color.h"
#include "ui/themed.h"

namespace velmora {

// Paper at 16 %, read by the board, the task sheet and the calendar's fan menu.
inline constexpr Color faintPaper = Color::fixed(0xFAFAFA).opacity(0.16);

QPainterPath checkStroke(const QRectF& rect);
QPainterPath topDiagonalCut(const QRectF& rect, double cut, double radius);
QPainterPath bottomDiagonalCut(const QRectF& rect, double cut);
// The part of a path from its start up to `fraction` of its length.
QPainterPath trimmedPath(const QPainterPath& path, double fraction);

class DoneArrivals {
public:
    struct Column {
        TaskStatus status;
        QList<TaskItem> tasks;
    };

    // Records the columns' statuses; a task seen before in another column and now in the done
    // column has arrived. The first call only records.
    void note(const QList<Column>& columns);
    // True once for a task that has arrived (and forgets it).
    bool consume(const QUuid& taskId);

    const QHash<QUuid, TaskStatus>& lastStatus() const { return lastStatus_; }
    const QSet<QUuid>& arrived() const { return arrived_; }

private:
    QHash<QUuid, TaskStatus> lastStatus_;
    QSet<QUuid> arrived_;
};

// The staged reveal: each flag is a progress from 0 to 1 that views read while painting.
class DoneReveal : public QObject {
    Q_OBJECT
public:
    enum Flag { band, title, strike, card, check };

    explicit DoneReveal(QObject* parent = nullptr);

    double progress(Flag flag) const { return values_[flag]; }
    bool isSet(Flag flag) const { return targets_[flag]; }
    // With reduce motion every flag is set at once; otherwise all are cleared, and after one
    // frame (16 ms on the clock) they are set with their own curves and delays.
    void play(bool reduceMotion);
    static Transition transitionFor(Flag flag);

signals:
    void changed();

private:
    void setAll(double value, bool target);
    QCoro::Task<void> stage(quint64 generation);

    std::array<double, 5> values_{};
    std::array<bool, 5> targets_{};
    std::array<AnimationDriver::Id, 5> running_{};
    quint64 generation_ = 0;
};

class TaskTickMark : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double ringWidth = 1.5;
    static constexpr double checkWidthScale = 0.14;
    static constexpr double checkBoxScale = 0.56;
    static constexpr double hiddenDiscScale = 0.5;

    TaskTickMark(bool done, double size, QWidget* parent = nullptr);
    void setDone(bool done);
    bool isDone() const { return done_; }
    double discProgress() const { return disc_.value(); }
    double checkProgress() const { return check_.value(); }

    QSize sizeHint() const override;
    // The mark in `box` at a disc and check progress (0 to 1), for painted rows.
    static void paint(QPainter& painter, const QRectF& box, bool done, double disc, double check);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool done_;
    double size_;
    AnimatedValue disc_;
    AnimatedValue check_;
};

class StruckTitle : public Themed<QWidget> {
    Q_OBJECT
public:
    StruckTitle(const QString& text, const TextStyle& font, const Color& color, QWidget* parent = nullptr);
    void setStruck(bool struck, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Struck (or not) at once, without the strike drawing itself: a title shown already done.
    void showStruck(bool struck);
    bool isStruck() const { return struck_; }
    double strikeProgress() const { return strike_.value(); }
    // Wraps at word breaks up to `lines` lines, the last elided (1, the default, never wraps).
    void setLineLimit(int lines);
    int lineLimit() const { return lineLimit_; }
    // The lines shown at a width (each is the text drawn on one line).
    QStringList linesAt(double width) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return lineLimit_ > 1; }
    int heightForWidth(int width) const override;
    // The strike through one line of text drawn in `line` (as wide as the strike has run).
    static void paintStrike(QPainter& painter, const QRectF& line, const TextStyle& font);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text_;
    TextStyle font_;
    Color color_;
    bool struck_ = false;
    int lineLimit_ = 1;
    // Layouts ask for the same few widths many times: their answers are kept.
    mutable QHash<double, QStringList> linesCache_;
    AnimatedValue strike_;
};

class TaskClearedLabel : public KitLabel {
    Q_OBJECT
public:
    static constexpr TextStyle style = TextStyle::inter(10, FontWeight::bold).tracked(1.4);
    explicit TaskClearedLabel(QWidget* parent = nullptr);
};

class TaskDoneCard : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Metrics {
        double spacing, badge, checkBox, checkWidth, titleSize, titleTracking, timeSize, reopenSize, reopenHorizontal,
            reopenVertical, horizontalPadding, verticalPadding;
        static const Metrics regular;
        static const Metrics compact;
    };

    TaskDoneCard(std::optional<QDateTime> completedAt, bool compact, DoneReveal* reveal, QWidget* parent = nullptr);

    // "Today", "Yesterday" or the abbreviated month and day; none without a completion time.
    static std::optional<QString> completionDayLabel(const std::optional<QDateTime>& completedAt, const QDateTime& now,
                                                     const QTimeZone& zone, const QLocale& locale = QLocale());
    QAbstractButton* reopenButton() const { return reopen_; }

signals:
    void reopenRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF cardRect() const;

    std::optional<QDateTime> completedAt_;
    const Metrics& m_;
    DoneReveal* reveal_;
    QAbstractButton* reopen_;
};

// Waits 0.7 s, runs the action, waits 4 s and clears the ticking flag the caller set (a
// cancelled wait is ignored: the action still runs and the flag is still cleared).
QCoro::Task<void> finishAfterTick(std::function<void(bool)> setTicking, std::function<QCoro::Task<void>()> action,
                                  Clock& clock = Clock::system());

}  // namespace velmora
