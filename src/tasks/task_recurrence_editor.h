#pragma once
// Whether a task repeats, and the popover editor of its rule: how often, on which weekdays or
// day of the month, from when and until when. The editor edits a rule and reports Save and
// Stop; the row shows the series' summary and runs the sheet's save and stop operations.
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "models/task_item.h"
#include "models/task_series.h"
#include "ui/themed.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace velmora {

class KitLabel;

class TaskRecurrenceEditor : public Themed<QWidget> {
    Q_OBJECT
public:
    TaskRecurrenceEditor(const RecurrenceRule& rule, bool isRepeating, bool isSaving, QWidget* parent = nullptr);

    const RecurrenceRule& rule() const { return rule_; }
    void setRule(const RecurrenceRule& rule);
    void setSaving(bool saving);
    // "Mon" … "Sun" in display order with their rule values (0 is Sunday).
    static QList<std::pair<qint64, QString>> weekdayChoices();
    void toggleWeekday(qint64 value);
    QString lineText() const;
    bool lineIsProblem() const;
    QPushButton* mainButton() const { return main_; }

signals:
    void ruleChanged(const RecurrenceRule& rule);
    void saveRequested();
    void stopRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sync();

    RecurrenceRule rule_;
    bool isRepeating_;
    bool isSaving_;
    QSpinBox* interval_;
    QComboBox* freq_;
    QWidget* weekdays_;
    QWidget* monthDay_;
    QComboBox* monthDayMenu_;
    QDateEdit* starts_;
    QComboBox* ends_;
    QWidget* endDateRow_;
    QDateEdit* endDate_;
    QWidget* countRow_;
    QSpinBox* count_;
    KitLabel* line_;
    QPushButton* main_;
};

class TaskRecurrenceRow : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Actions {
        std::function<QCoro::Task<void>(RecurrenceRule rule, TaskItem task)> saveRecurrence;
        std::function<QCoro::Task<void>(TaskItem task)> stopRepeating;
        std::function<QCoro::Task<void>()> onChange;
    };
    TaskRecurrenceRow(const TaskItem& task, std::optional<TaskSeries> series, bool isSavingRule, Actions actions,
                      QWidget* parent = nullptr);

    void setTask(const TaskItem& task);
    void setSeries(std::optional<TaskSeries> series);
    void setSavingRule(bool saving);
    QString labelText() const;
    bool showsCaption() const;
    // Builds the draft and opens the editor in a popup under the button.
    TaskRecurrenceEditor* openEditor();
    const RecurrenceRule& draft() const { return draft_; }

private:
    void sync();
    void save();
    void stop();

    TaskItem task_;
    std::optional<TaskSeries> series_;
    bool isSavingRule_;
    Actions actions_;
    RecurrenceRule draft_;
    QPushButton* button_;
    KitLabel* caption_;
    QWidget* popup_ = nullptr;
    TaskRecurrenceEditor* editor_ = nullptr;
};

}  // namespace velmora
