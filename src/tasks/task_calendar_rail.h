#pragma once
// The strip of the task sheet that tells when the task sits on the user's calendar: the blocks
// booked for it (the next ones ahead, the last ones held), the first free stretch of the week
// when nothing lies ahead, and booking with one click. Folded it is one line; the sheet decides
// the form. Everything shown is derived from the task's TaskTimeModel and the task itself.
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "models/calendar_block.h"
#include "models/task_item.h"
#include "ui/themed.h"

class QVBoxLayout;

namespace velmora {

class Calendar;
class TaskTimeModel;
class TaskWhenField;

class TaskCalendarRail : public Themed<QWidget> {
    Q_OBJECT
public:
    TaskCalendarRail(TaskTimeModel* model, const TaskItem& task, const QDateTime& now, bool folded, bool canFold,
                     QWidget* parent = nullptr);

    // The derived values, each recomputed from the model and the task.
    struct Summary {
        QString primary;
        std::optional<QString> secondary;
        std::optional<QString> bookLink;  // "Book 1h" when the free stretch is offered
    };
    static QList<CalendarBlock> upcoming(const QList<CalendarBlock>& blocks, const QDateTime& now);
    static QList<CalendarBlock> held(const QList<CalendarBlock>& blocks, const QDateTime& now);
    static qint64 blockMinutes(const CalendarBlock& block);
    static QString kindText(const CalendarBlock& block, bool isHeld, const QDateTime& now, const Calendar& calendar);
    std::optional<QDateTime> freeStart() const;
    qint64 estimate() const;
    Summary summary() const;
    std::optional<QString> note() const;

    void setTask(const TaskItem& task);
    void setNow(const QDateTime& now);
    void setFolded(bool folded);
    bool isFolded() const { return folded_; }
    bool whenOpen() const { return whenOpen_; }
    // Books the free stretch for the estimate (the folded link and the card).
    void bookFreeStretch();
    QWidget* bookTimeAnchor() const { return bookTimeAnchor_; }

signals:
    void toggleFoldRequested();
    // "Book time" asks the sheet to toggle its "book-time" dropdown against `anchor`.
    void bookTimeRequested(QWidget* anchor);

private:
    void rebuild();
    void build();

    QPointer<TaskTimeModel> model_;
    TaskItem task_;
    QDateTime now_;
    bool folded_;
    bool canFold_;
    bool whenOpen_ = false;
    QVBoxLayout* column_;
    QWidget* bookTimeAnchor_ = nullptr;
};

}  // namespace velmora
