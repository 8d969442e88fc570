#include "app/shortcut_intents.h"

#include <QStringList>

#include <cmath>

#include "app/neighbours/shell_services.h"
#include "capture/task_sentence_reader.h"
#include "foundation/clock.h"
#include "foundation/uuid_source.h"
#include "models/task_item.h"
#include "repositories/repositories.h"
#include "repositories/task_repository.h"
#include "shell/hand_offs.h"
#include "shell/outside_link.h"

namespace velmora {
using namespace Qt::StringLiterals;

ShortcutIntents::ShortcutIntents() = default;
ShortcutIntents::ShortcutIntents(Services services) : services_(std::move(services)) {}

std::optional<WidgetSnapshot> ShortcutIntents::snapshot() const {
    return services_.readSnapshot ? services_.readSnapshot() : WidgetBridge::readSnapshot();
}

QDateTime ShortcutIntents::now() const { return (services_.clock ? *services_.clock : Clock::system()).now(); }

QTimeZone ShortcutIntents::zone() const { return services_.zone.value_or(QTimeZone::systemTimeZone()); }

QString ShortcutIntents::whatsNext() const {
    const QDateTime at = now();
    const WidgetSnapshot day = snapshot().value_or(WidgetSnapshot::signedOut(at));
    if (!day.isSignedIn) return u"Sign in to Velmora first."_s;
    if (day.focus) {
        // Whole minutes left, cut toward zero; a focus past its end has none left.
        const qint64 minutes = std::max<qint64>(0, at.msecsTo(day.focus->endsAt) / 60'000);
        return day.focus->taskTitle + u", "_s + QString::number(minutes) + u" minutes of focus left."_s;
    }
    if (const auto block = day.currentBlock(at)) {
        const double left = std::ceil(static_cast<double>(at.msecsTo(block->end)) / 60'000.0);
        const qint64 minutes = std::max<qint64>(1, static_cast<qint64>(left));
        return block->title + u", for another "_s + QString::number(minutes) + u" minutes."_s;
    }
    if (const auto next = day.nextBlock(at)) {
        const QLocale locale = services_.locale.value_or(QLocale::system());
        const QString time = locale.toString(next->start.toTimeZone(zone()).time(), QLocale::ShortFormat);
        return u"Nothing right now. Next is "_s + next->title + u" at "_s + time + u'.';
    }
    if (const QList<WidgetSnapshot::Item> waiting = day.waitingItems(); !waiting.isEmpty()) {
        const QString more =
            waiting.size() == 1 ? QString() : u" and "_s + QString::number(waiting.size() - 1) + u" more after it"_s;
        return u"Nothing booked, but work is waiting. Start with "_s + waiting.first().title + more + u'.';
    }
    if (const auto item = day.firstOpenItem()) return u"Nothing scheduled. The first thing open is "_s + item->title + u'.';
    return u"Your day is clear."_s;
}

QString ShortcutIntents::joinNextCall() const {
    const std::optional<WidgetSnapshot> day = snapshot();
    if (!day || !day->nextCall) return u"Nothing on the calendar."_s;
    const WidgetSnapshot::Call& call = *day->nextCall;
    const std::optional<QUrl> link = call.webJoinUrl();
    if (!link) return call.title + u" has no link on it."_s;
    // The meeting opens in its own program; whether it did is not ours to wait for.
    services_.openLink ? services_.openLink(*link) : openOutsideLink(*link);
    return u"Opening "_s + call.title + u'.';
}

QString ShortcutIntents::startFocus(const std::optional<TodayTaskEntity>& task) const {
    services_.bringForward ? services_.bringForward() : showMainWindow();
    std::optional<QUuid> chosen;
    if (task) {
        chosen = task->id;
    } else {
        const QDateTime at = now();
        const WidgetSnapshot day = snapshot().value_or(WidgetSnapshot::signedOut(at));
        if (const auto block = day.currentBlock(at)) {
            chosen = block->taskId;
        } else if (const auto item = day.firstOpenItem()) {
            chosen = item->id;
        }
    }
    if (!chosen) return u"There is nothing to focus on."_s;
    IntentRequests::shared().requestFocus(*chosen);
    return u"Timer running."_s;
}

QCoro::Task<QString> ShortcutIntents::rescheduleToTomorrow(TodayTaskEntity task) const {
    // The next calendar day at the same clock time; the repository writes its day in the user's zone.
    const QDateTime tomorrow = now().toTimeZone(zone()).addDays(1);
    if (!tomorrow.isValid()) throw IntentNotReadyError();
    co_await Repositories::current().task->setStartDate(tomorrow, task.id);
    co_return u"Moved to tomorrow: "_s + task.title + u'.';
}

QCoro::Task<QString> ShortcutIntents::completeTask(TodayTaskEntity task) const {
    const WidgetWriteBack::Outcome outcome = services_.setDone ? co_await services_.setDone(true, task.id)
                                                               : co_await WidgetWriteBack::setDone(true, task.id);
    if (outcome == WidgetWriteBack::Outcome::written) co_return u"Done: "_s + task.title + u'.';
    co_return u"Noted. It will sync when Velmora is next open."_s;
}

QCoro::Task<QString> ShortcutIntents::captureTask(QString text) const {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) co_return u"There was nothing to add."_s;
    const std::optional<WidgetSnapshot> day = snapshot();
    if (!day || !day->capture) throw IntentNotReadyError();
    const WidgetSnapshot::CaptureTarget target = *day->capture;

    // No rosters: a capture from outside names no assignee, project or workspace.
    ParseOptions options;
    options.now = now();
    const NaturalTaskResult reading = NaturalLanguageTask::parse(trimmed, options);

    const std::optional<WidgetBridge::Credentials> credentials =
        services_.readCredentials ? co_await services_.readCredentials() : co_await WidgetBridge::shared().readCredentials();

    TaskInsert insert;
    insert.id = UuidSource::system().next();
    insert.projectId = target.projectId;
    insert.title = reading.title;
    insert.status = TaskStatus::todo;
    insert.priority = reading.priority;
    if (!reading.urls.isEmpty()) insert.description = reading.urls.join(u'\n');
    insert.deadline = reading.deadline;
    insert.estimatedMinutes = reading.durationMinutes;
    if (credentials) insert.createdBy = credentials->userId;
    co_await Repositories::current().task->createTask(insert);
    co_return u"Added to "_s + target.projectName + u'.';
}

}  // namespace velmora
