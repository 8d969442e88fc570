#include "tasks/task_time_model.h"

#include <QPointer>

#include <algorithm>

#include "backend/app_error.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "foundation/uuid_source.h"
#include "repositories/calendar_repository.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 daySeconds = 86'400;

// Waits for a read and gives its rows, or none when it failed.
template <class T>
QCoro::Task<std::optional<QList<T>>> settled(QCoro::Task<QList<T>> read) {
    try {
        co_return co_await std::move(read);
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

TaskTimeModel::TaskTimeModel(std::shared_ptr<CalendarRepositoring> calendar, QObject* parent)
    : QObject(parent), calendar_(std::move(calendar)) {}

void TaskTimeModel::setBlocks(QList<CalendarBlock> blocks) {
    if (blocks == blocks_) return;
    blocks_ = std::move(blocks);
    emit blocksChanged();
}
void TaskTimeModel::setBusy(QList<FreeSlots::Interval> busy) {
    if (busy == busy_) return;
    busy_ = std::move(busy);
    emit busyChanged();
}
void TaskTimeModel::setIsBooking(bool booking) {
    if (booking == isBooking_) return;
    isBooking_ = booking;
    emit isBookingChanged();
}
void TaskTimeModel::setErrorMessage(std::optional<QString> message) {
    if (message == errorMessage_) return;
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}
void TaskTimeModel::setTaskId(std::optional<QUuid> taskId) {
    if (taskId == taskId_) return;
    taskId_ = taskId;
    emit taskIdChanged();
}
void TaskTimeModel::setUserId(std::optional<QUuid> userId) {
    if (userId == userId_) return;
    userId_ = userId;
    emit userIdChanged();
}

QCoro::Task<void> TaskTimeModel::load(QUuid taskId, std::optional<QUuid> userId) {
    if (taskId_ != taskId) {
        setTaskId(taskId);
        setBlocks({});
        setBusy({});
    }
    setUserId(userId);
    co_await reload();
}

QCoro::Task<void> TaskTimeModel::reload() {
    if (!taskId_ || !userId_) co_return;
    const QUuid taskId = *taskId_;
    const QUuid userId = *userId_;
    const QDateTime now = Clock::system().now();
    const QDateTime today = Calendar::current().startOfDay(now);
    QPointer<TaskTimeModel> self(this);
    std::shared_ptr<CalendarRepositoring> calendar = calendar_;

    // Both reads go out together; the blocks are awaited first.
    auto blocksRead = settled(calendar->blocksForUser(userId, now.addSecs(-30 * daySeconds), now.addSecs(60 * daySeconds)));
    auto eventsRead = settled(calendar->events(std::nullopt, std::nullopt, today, today.addSecs(8 * daySeconds)));
    const std::optional<QList<CalendarBlock>> loaded = co_await std::move(blocksRead);
    const std::optional<QList<CalendarEvent>> events = co_await std::move(eventsRead);
    if (!self) co_return;
    if (!loaded || !events) {
        self->setBlocks({});
        self->setBusy({});
        co_return;
    }
    if (self->taskId_ != taskId) co_return;

    QList<CalendarBlock> mine;
    QList<FreeSlots::Interval> busy;
    for (const CalendarBlock& block : *loaded) {
        if (block.taskId == taskId) mine.append(block);
        busy.append({block.startTime, block.endTime});
    }
    std::stable_sort(mine.begin(), mine.end(), [](const CalendarBlock& a, const CalendarBlock& b) { return a.startTime < b.startTime; });
    for (const CalendarEvent& event : *events) {
        if (!event.isAllDay) busy.append({event.startTime, event.endTime});
    }
    self->setBlocks(std::move(mine));
    self->setBusy(std::move(busy));
}

TaskTime::DayItem TaskTimeModel::dayItem(const CalendarBlock& block) const {
    const bool isThisTask = taskId_ && block.taskId == *taskId_;
    QString title = u"This task"_s;
    if (!isThisTask) title = block.task ? block.task->title : u"Task"_s;
    return {block.id, title, block.startTime, block.endTime, isThisTask};
}

QCoro::Task<QList<TaskTime::DayItem>> TaskTimeModel::dayItems(QDateTime day) {
    if (!userId_) co_return QList<TaskTime::DayItem>{};
    const QDateTime from = Calendar::current().startOfDay(day);
    const QDateTime to = from.addSecs(daySeconds);
    QPointer<TaskTimeModel> self(this);
    std::shared_ptr<CalendarRepositoring> calendar = calendar_;
    auto blocksRead = settled(calendar->blocksForUser(*userId_, from, to));
    auto eventsRead = settled(calendar->events(std::nullopt, std::nullopt, from, to));
    const std::optional<QList<CalendarBlock>> blocks = co_await std::move(blocksRead);
    const std::optional<QList<CalendarEvent>> events = co_await std::move(eventsRead);
    QList<TaskTime::DayItem> items;
    if (!self) co_return items;
    for (const CalendarBlock& block : blocks.value_or(QList<CalendarBlock>{})) items.append(self->dayItem(block));
    for (const CalendarEvent& event : events.value_or(QList<CalendarEvent>{})) {
        if (!event.isAllDay) items.append({event.id, event.title, event.startTime, event.endTime, false});
    }
    std::stable_sort(items.begin(), items.end(), [](const TaskTime::DayItem& a, const TaskTime::DayItem& b) { return a.start < b.start; });
    co_return items;
}

QCoro::Task<void> TaskTimeModel::book(QDateTime start, qint64 minutes) {
    if (!taskId_ || !userId_ || isBooking_) co_return;
    setIsBooking(true);
    QPointer<TaskTimeModel> self(this);
    std::shared_ptr<CalendarRepositoring> calendar = calendar_;
    qint64 seconds = 0;
    if (__builtin_mul_overflow(minutes, qint64(60), &seconds)) seconds = 0;
    BlockInsert insert{.id = UuidSource::system().next(),
                       .taskId = *taskId_,
                       .userId = *userId_,
                       .startTime = start,
                       .endTime = start.addSecs(seconds),
                       .source = CalendarBlockSource::planned,
                       .createdBy = std::nullopt};
    std::optional<AppError> failure;
    try {
        co_await calendar->insertBlock(std::move(insert));
    } catch (...) {
        failure = AppError::fromCurrent();
    }
    if (!self) co_return;
    if (failure) {
        self->setErrorMessage(failure->isCancelled() ? std::nullopt : std::optional<QString>(failure->userMessage()));
        self->setIsBooking(false);
        co_return;
    }
    co_await self->reload();
    if (self) self->setIsBooking(false);
}

}  // namespace velmora
