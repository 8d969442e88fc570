#pragma once
// The panel in which a user books a stretch of calendar time for one task: a proposal of the
// first free stretch, the next free stretches as buttons, a typed day and time, the chosen day
// on a draggable timeline with what is free or taken, and the Book button. A menu in the same
// panel sets or clears the task's planned day. Built afresh on every opening; it reports a new
// planned day through `plannedDayChanged` and closes through `closeRequested`.
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "foundation/calendar.h"
#include "foundation/cancellation.h"
#include "models/free_slots.h"
#include "models/task_time.h"
#include "ui/themed.h"

class QComboBox;
class QLabel;
class QVBoxLayout;
class QToolButton;

namespace velmora {

class DayTimeline;
class InkKey;
class KitLabel;
class PickerField;
class ShellButton;
class TaskTimeModel;

class TaskBookTimePicker : public Themed<QWidget> {
    Q_OBJECT
public:
    TaskBookTimePicker(TaskTimeModel* time, std::optional<QDateTime> plannedDay, std::optional<qint64> estimate,
                       QWidget* parent = nullptr);
    ~TaskBookTimePicker() override;

    // The pure rules the panel draws from.
    static QList<qint64> lengthPresets(std::optional<qint64> estimate);
    static QList<QDateTime> nextFreeStarts(const QList<FreeSlots::Interval>& busy, qint64 length, const QDateTime& now,
                                           const Calendar& calendar);
    static QString suggestionCaption(const QDateTime& start, const QList<QDateTime>& starts,
                                     const QList<FreeSlots::Interval>& busy, const Calendar& calendar);

    const QDateTime& day() const { return day_; }
    qint64 start() const { return start_; }
    qint64 length() const { return length_; }
    const std::optional<QDateTime>& plannedDay() const { return plannedDay_; }
    const QList<TaskTime::DayItem>& items() const { return items_; }
    QDateTime chosenStart() const;
    bool isGone() const;
    std::optional<TaskTime::DayItem> firstOverlap() const;
    QString statusText() const;
    QString bookButtonText() const;
    QString dayTitle() const;
    bool canBook() const;

    // What the controls do.
    void setLength(qint64 minutes);
    void setStart(qint64 minute);
    void readTyped(const QString& typed);
    void pickSuggestion(const QDateTime& start);
    void shiftDay(qint64 days);
    void setPlannedDay(std::optional<QDateTime> day);
    void bookChosenTime();
    void setItemsForTest(QList<TaskTime::DayItem> items);

    PickerField* typedField() const { return field_; }
    ShellButton* bookButton() const { return book_; }

signals:
    void plannedDayChanged(std::optional<QDateTime> day);
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void seedProposal();
    void setDay(const QDateTime& day);
    void loadDay();
    void rebuildKeys();
    void rebuildSuggestions();
    void rebuildPlannedMenu();
    void refresh();

    QPointer<TaskTimeModel> time_;
    std::optional<QDateTime> plannedDay_;
    std::optional<qint64> estimate_;
    QDateTime day_;
    qint64 start_ = 540;
    qint64 length_ = 60;
    QString typed_;
    QList<TaskTime::DayItem> items_;
    bool didSeed_ = false;
    Calendar calendar_;
    std::optional<CancellationToken> dayLoad_;

    QWidget* keys_ = nullptr;
    PickerField* field_ = nullptr;
    QVBoxLayout* suggestions_ = nullptr;
    QComboBox* plannedMenu_ = nullptr;
    KitLabel* dayTitle_ = nullptr;
    DayTimeline* timeline_ = nullptr;
    KitLabel* status_ = nullptr;
    ShellButton* book_ = nullptr;
};

}  // namespace velmora
