#pragma once
// The dropdown content that sets or removes a task's due day: a typed day, quick days, a month
// calendar with Monday first and "No deadline". Every choice reports the day as midnight UTC
// through `deadlineChosen` and then asks to close.
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

#include "capture/typed_time.h"
#include "foundation/calendar.h"
#include "ui/themed.h"

class QGridLayout;

namespace velmora {

class KitLabel;
class PickerField;

class TaskDuePicker : public Themed<QWidget> {
    Q_OBJECT
public:
    using Quick = TaskDuePickerQuick;

    TaskDuePicker(std::optional<QDateTime> deadline, const Calendar& calendar, QWidget* parent = nullptr);

    static QList<Quick> quickDays(const QDateTime& now, const Calendar& calendar);
    // The first day of `month`'s month, and the 42 days of its grid from the Monday on or before it.
    static QDateTime firstOfMonth(const QDateTime& day, const Calendar& calendar);
    static QList<QDateTime> monthGrid(const QDateTime& month, const Calendar& calendar);

    const QDateTime& month() const { return month_; }
    QString monthTitle() const;
    void shiftMonth(qint64 months);
    void pick(const QDateTime& localDay);
    void clear();
    void submitTyped();
    PickerField* typedField() const { return field_; }

signals:
    void deadlineChosen(std::optional<QDateTime> deadline);
    void closeRequested();

private:
    void rebuildGrid();
    std::optional<QDate> deadlineDay() const;

    std::optional<QDateTime> deadline_;
    Calendar calendar_;
    QDateTime month_;
    PickerField* field_;
    KitLabel* title_;
    QGridLayout* grid_;
};

}  // namespace velmora
