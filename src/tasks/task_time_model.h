#pragma once
// The time a task holds on the signed-in user's calendar, as the task sheet shows it: the user's
// blocks for the task, the user's busy time over the coming days, and booking a new block.
// One model per sheet, bound with load(); every operation runs on the GUI thread.
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "models/calendar_block.h"
#include "models/free_slots.h"
#include "models/task_time.h"

namespace velmora {

class CalendarRepositoring;

class TaskTimeModel : public QObject {
    Q_OBJECT
public:
    explicit TaskTimeModel(std::shared_ptr<CalendarRepositoring> calendar, QObject* parent = nullptr);

    // This task's blocks of the user, by start.
    const QList<CalendarBlock>& blocks() const { return blocks_; }
    // Every loaded block of the user, then every loaded event that is not all-day; unsorted.
    const QList<FreeSlots::Interval>& busy() const { return busy_; }
    bool isBooking() const { return isBooking_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const std::optional<QUuid>& taskId() const { return taskId_; }
    const std::optional<QUuid>& userId() const { return userId_; }

    void setBlocks(QList<CalendarBlock> blocks);
    void setBusy(QList<FreeSlots::Interval> busy);
    void setIsBooking(bool booking);
    void setErrorMessage(std::optional<QString> message);
    void setTaskId(std::optional<QUuid> taskId);
    void setUserId(std::optional<QUuid> userId);

    // Binds the model (another task empties the lists at once) and reloads.
    QCoro::Task<void> load(QUuid taskId, std::optional<QUuid> userId);
    // Blocks from 30 days back to 60 ahead, events of today and the next 7 days. A failed read
    // empties both lists silently; a result for a task no longer shown is dropped.
    QCoro::Task<void> reload();
    // The blocks and timed events of the day that holds `day`, by start; a failed read is left out.
    QCoro::Task<QList<TaskTime::DayItem>> dayItems(QDateTime day);
    // Books a planned block of `minutes` at `start`; ignored while a booking runs or unbound.
    QCoro::Task<void> book(QDateTime start, qint64 minutes);

    TaskTime::DayItem dayItem(const CalendarBlock& block) const;

signals:
    void blocksChanged();
    void busyChanged();
    void isBookingChanged();
    void errorMessageChanged();
    void taskIdChanged();
    void userIdChanged();

private:
    std::shared_ptr<CalendarRepositoring> calendar_;
    QList<CalendarBlock> blocks_;
    QList<FreeSlots::Interval> busy_;
    bool isBooking_ = false;
    std::optional<QString> errorMessage_;
    std::optional<QUuid> taskId_;
    std::optional<QUuid> userId_;
};

}  // namespace velmora
