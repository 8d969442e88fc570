#include "sync/system_notifications.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLocale>

#include "backend/app_error.h"
#include "bridge/deep_link.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "foundation/logging.h"
#include "foundation/notification_center.h"
#include "foundation/user_defaults.h"
#include "foundation/uuid_source.h"
#include "foundation/uuid_text.h"
#include "repositories/repositories.h"
#include "stores/pending_writes.h"
#include "sync/app_sources.h"
#include "sync/reminder_permission.h"

namespace velmora {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcNotifications, "notifications")

namespace {

const QString kStart = u"block.start"_s;
const QString kOverrun = u"block.overrun"_s;
const QString kDone = u"block.done"_s;
const QString kSnooze = u"block.snooze"_s;
const QString kTomorrow = u"block.tomorrow"_s;
const QString kExtend = u"block.extend"_s;

std::optional<QUuid> uuidIn(const QVariantMap& userInfo, const QString& key) {
    const QVariant value = userInfo.value(key);
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return parseUuid(value.toString());
}

QVariantMap blockUserInfo(const WidgetSnapshot::Block& block) {
    return {{u"taskId"_s, uuidUpper(block.taskId)},
            {u"blockId"_s, uuidUpper(block.id)},
            {u"start"_s, block.start.toMSecsSinceEpoch() / 1000.0},
            {u"end"_s, block.end.toMSecsSinceEpoch() / 1000.0}};
}

// A write of an action that failed: kept for later when the network was the reason.
QCoro::Task<void> holdIfOffline(Mutation mutation, std::exception_ptr error) {
    co_await PendingWrites::shared().holdIfOffline(std::move(mutation), std::move(error));
}

}  // namespace

SystemNotifications::ScheduledBlock SystemNotifications::ScheduledBlock::fromUserInfo(const QUuid& id, const QVariantMap& userInfo) {
    auto seconds = [&userInfo](const QString& key) -> std::optional<double> {
        const QVariant value = userInfo.value(key);
        const int type = value.typeId();
        if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong) return std::nullopt;
        return value.toDouble();
    };
    const std::optional<double> start = seconds(u"start"_s);
    const std::optional<double> end = seconds(u"end"_s);
    return {id, QDateTime::fromMSecsSinceEpoch(qint64(start.value_or(0) * 1000), Qt::UTC),
            QDateTime::fromMSecsSinceEpoch(qint64(end.value_or(0) * 1000), Qt::UTC), start && end};
}

SystemNotifications::SystemNotifications(NotificationScheduler& center, UserDefaults& defaults, QObject* parent)
    : QObject(parent), center_(center), defaults_(defaults) {}

SystemNotifications& SystemNotifications::shared() {
    static SystemNotifications* notifications =
        new SystemNotifications(NotificationScheduler::shared(), UserDefaults::standard(), QCoreApplication::instance());
    return *notifications;
}

QList<NotificationCategory> SystemNotifications::categories() {
    return {{kStart, {{kDone, u"Done"_s}, {kSnooze, u"In 10 minutes"_s}, {kTomorrow, u"Tomorrow"_s}}},
            {kOverrun, {{kExtend, u"Keep going, 15 more"_s}, {kDone, u"Done"_s}}}};
}

bool SystemNotifications::isEnabled() const { return defaults_.valueAs<bool>(u"systemNotifications.enabled"_s).value_or(true); }

void SystemNotifications::installAsDelegate() {
    center_.setCategories(categories());
    QPointer<SystemNotifications> self(this);
    center_.willPresent = [self](NotificationRequest request) -> QCoro::Task<NotificationPresentation> {
        if (!self) co_return NotificationPresentation::bannerAndSound();
        co_return co_await self->presentationOptions(std::move(request));
    };
    center_.didReceive = [self](NotificationResponse response) -> QCoro::Task<void> {
        if (self) co_await self->handle(std::move(response));
    };
}

QCoro::Task<bool> SystemNotifications::requestAuthorization() {
    if (didAsk_) co_return co_await refreshAuthorization();
    didAsk_ = true;
    const bool granted = center_.requestAuthorization();
    if (!granted) qCInfo(lcNotifications) << "notification authorisation refused";
    co_await refreshAuthorization();
    co_return granted;
}

QCoro::Task<bool> SystemNotifications::refreshAuthorization() {
    const NotificationAuthorization status = center_.authorizationStatus();
    lastStatus_ = int(status);
    co_return status == NotificationAuthorization::authorized || status == NotificationAuthorization::provisional;
}

QString SystemNotifications::blockStartBody(const QDateTime& end) {
    const Calendar calendar = Calendar::current();
    const QString time = QLocale::system().toString(calendar.timeOf(end), QLocale::ShortFormat);
    return u"Scheduled until "_s + time + u'.';
}

QCoro::Task<void> SystemNotifications::scheduleBlocks(WidgetSnapshot snapshot, std::optional<QUuid> workspaceId) {
    if (!isEnabled()) co_return;
    QPointer<SystemNotifications> self(this);
    const bool allowed = co_await refreshAuthorization();
    if (!self) co_return;
    const QDateTime now = Clock::system().now();
    if (!allowed) {
        if (lastStatus_ == int(NotificationAuthorization::notDetermined)) {
            int waiting = 0;
            for (const WidgetSnapshot::Block& block : snapshot.blocks)
                if (block.start > now && !block.isDone) ++waiting;
            ReminderPermission::shared().offer(waiting, now);
        }
        co_return;
    }
    // The Focus filter hides other workspaces' reminders.
    const bool muteOthers = defaults_.valueAs<bool>(u"focusFilter.muteOthers"_s).value_or(true);
    const std::optional<QString> filterText = defaults_.string(u"focusFilter.workspaceId"_s);
    const std::optional<QUuid> filterWorkspace = filterText ? parseUuid(*filterText) : std::nullopt;
    if (muteOthers && filterWorkspace && workspaceId && *filterWorkspace != *workspaceId) {
        center_.removeAllPending();
        co_return;
    }
    QStringList stale;
    for (const NotificationRequest& pending : center_.pendingRequests())
        if (pending.identifier.startsWith(u"block-"_s)) stale.append(pending.identifier);
    center_.removePending(stale);
    for (const WidgetSnapshot::Block& block : snapshot.blocks) {
        if (block.start <= now || block.isDone) continue;
        NotificationRequest request;
        request.identifier = u"block-"_s + uuidUpper(block.id);
        request.content = {block.title, blockStartBody(block.end), kStart, {}, NotificationSound::defaultSound(),
                           blockUserInfo(block)};
        request.trigger = NotificationTrigger::calendarMinute(block.start);
        try {
            center_.add(request);
        } catch (...) {
            // One reminder that cannot be added does not stop the others.
        }
    }
}

QCoro::Task<void> SystemNotifications::notifyOverrun(WidgetSnapshot::Block block, QString appName, double seconds) {
    if (!isEnabled()) co_return;
    QPointer<SystemNotifications> self(this);
    const bool allowed = co_await refreshAuthorization();
    if (!self || !allowed) co_return;
    NotificationRequest request;
    request.identifier = u"overrun-"_s + uuidUpper(block.id);
    request.content = {block.title + u" is over"_s,
                       durationTextFromSeconds(seconds) + u" in "_s + appName + u", and you are still there."_s,
                       kOverrun,
                       {},
                       {},
                       blockUserInfo(block)};
    try {
        center_.add(request);
    } catch (...) {
    }
}

QCoro::Task<void> SystemNotifications::notifyTeamMessage(QString title, QString body, QUuid channelId,
                                                         std::optional<QString> sound) {
    if (!isEnabled()) co_return;
    QPointer<SystemNotifications> self(this);
    const bool allowed = co_await refreshAuthorization();
    if (!self || !allowed) co_return;
    NotificationRequest request;
    request.identifier = u"team-"_s + uuidUpper(channelId);
    request.content = {title, body, {}, u"team-chat"_s,
                       sound ? NotificationSound::named(*sound) : NotificationSound::defaultSound(),
                       {{u"teamChannelId"_s, uuidUpper(channelId)}}};
    try {
        center_.add(request);
    } catch (...) {
    }
}

QCoro::Task<std::pair<NotificationAuthorization, int>> SystemNotifications::pendingState() {
    int count = 0;
    for (const NotificationRequest& pending : center_.pendingRequests())
        if (pending.identifier.startsWith(u"block-"_s)) ++count;
    co_return std::pair{center_.authorizationStatus(), count};
}

QCoro::Task<NotificationPresentation> SystemNotifications::presentationOptions(NotificationRequest request) {
    // Asked when it fires: a call that started after it was scheduled still holds it back.
    const bool inCall = isInCall && isInCall();
    if (!inCall || request.content.categoryIdentifier != kStart) co_return NotificationPresentation::bannerAndSound();
    deferDuringCall(request);
    co_return NotificationPresentation{};
}

void SystemNotifications::deferDuringCall(const NotificationRequest& request) {
    NotificationRequest again = request;
    again.identifier = u"block-again-"_s + uuidUpper(UuidSource::system().next());
    again.trigger = NotificationTrigger::after(120);
    try {
        center_.add(again);
    } catch (...) {
    }
}

QCoro::Task<void> SystemNotifications::handle(NotificationResponse response) {
    const QVariantMap& userInfo = response.request.content.userInfo;
    if (const std::optional<QUuid> channel = uuidIn(userInfo, u"teamChannelId"_s)) {
        NotificationCenter::defaultCenter().post(notifications::velmoraOpenTeamRoom, QVariant::fromValue(*channel));
        co_return;
    }
    const std::optional<QUuid> taskId = uuidIn(userInfo, u"taskId"_s);
    if (!taskId || taskId->isNull()) co_return;  // a block booked for no task has nothing to act on
    std::optional<ScheduledBlock> block;
    if (const std::optional<QUuid> blockId = uuidIn(userInfo, u"blockId"_s)) block = ScheduledBlock::fromUserInfo(*blockId, userInfo);
    perform(response.actionIdentifier, *taskId, block, response.request);
}

void SystemNotifications::perform(const QString& action, const QUuid& taskId, const std::optional<ScheduledBlock>& block,
                                  const NotificationRequest& request) {
    if (action == kDone) {
        markDone(taskId);
    } else if (action == kSnooze) {
        NotificationRequest again = request;
        again.identifier = u"block-snooze-"_s + uuidUpper(UuidSource::system().next());
        again.trigger = NotificationTrigger::after(600);
        try {
            center_.add(again);
        } catch (...) {
        }
    } else if (action == kTomorrow) {
        moveToTomorrow(taskId, block);
    } else if (action == kExtend) {
        if (block) keepGoing(*block);
    } else if (action == NotificationResponse::defaultActionIdentifier) {
        const QUrl link = DeepLink::task(taskId).url();
        if (openUrl) openUrl(link);
        else QDesktopServices::openUrl(link);
    }
}

QCoro::Task<void> SystemNotifications::markDone(QUuid taskId) {
    const std::shared_ptr<TaskRepositoring> tasks = Repositories::current().task;
    std::exception_ptr failure;
    try {
        co_await tasks->setStatus(TaskStatus::done, taskId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_await holdIfOffline(Mutation::setTaskStatus(taskId, TaskStatus::done), failure);
}

QCoro::Task<void> SystemNotifications::keepGoing(ScheduledBlock block) {
    if (!block.hasTimes) co_return;  // a notice without its times moves nothing
    const std::shared_ptr<CalendarRepositoring> calendar = Repositories::current().calendar;
    const QDateTime end = block.end.addSecs(900);
    std::exception_ptr failure;
    try {
        co_await calendar->moveBlock(block.id, block.start, end);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_await holdIfOffline(Mutation::updateBlockTime(block.id, block.start, end), failure);
}

QCoro::Task<void> SystemNotifications::moveToTomorrow(QUuid taskId, std::optional<ScheduledBlock> block) {
    const Repositories repositories = Repositories::current();
    const Calendar calendar = Calendar::current();
    if (block && block->hasTimes) {
        const std::optional<QDateTime> start = calendar.adding(1, CalendarUnit::day, block->start);
        const std::optional<QDateTime> end = calendar.adding(1, CalendarUnit::day, block->end);
        if (start && end) {
            std::exception_ptr failure;
            try {
                co_await repositories.calendar->moveBlock(block->id, *start, *end);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) co_await holdIfOffline(Mutation::updateBlockTime(block->id, *start, *end), failure);
        }
    }
    const std::optional<QDateTime> tomorrow = calendar.adding(1, CalendarUnit::day, Clock::system().now());
    if (!tomorrow) co_return;
    std::exception_ptr failure;
    try {
        co_await repositories.task->setStartDate(*tomorrow, taskId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_await holdIfOffline(Mutation::setTaskStartDate(taskId, *tomorrow), failure);
}

}  // namespace velmora
