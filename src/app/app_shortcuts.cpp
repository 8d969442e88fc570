#include "app/app_shortcuts.h"

#include <QPointer>

#include "app/shortcut_prompt.h"
#include "backend/app_error.h"
#include "platform/desktop_notifications.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> notifyWhenDone(QPointer<AppShortcuts> self, std::function<void(const QString&)> notify,
                                 QCoro::Task<QString> work) {
    QString text;
    try {
        text = co_await std::move(work);
    } catch (const IntentNotReadyError& error) {
        text = error.message();
    } catch (...) {
        text = AppError::fromCurrent().userMessage();
    }
    if (self) notify(text);
}

}  // namespace

const QList<AppShortcut>& AppShortcuts::all() {
    static const QList<AppShortcut> shortcuts{
        {u"add-task"_s, u"Add a task"_s, u"list-add"_s, ShortcutIntents::captureTitle},
        {u"whats-next"_s, u"What now"_s, u"preferences-system-time"_s, ShortcutIntents::whatsNextTitle},
        {u"focus"_s, u"Focus"_s, u"appointment-soon"_s, ShortcutIntents::startFocusTitle},
        {u"join-call"_s, u"Join call"_s, u"camera-video"_s, ShortcutIntents::joinNextCallTitle},
        {u"complete"_s, u"Complete"_s, u"emblem-default"_s, ShortcutIntents::completeTitle},
    };
    return shortcuts;
}

std::optional<AppShortcut> AppShortcuts::named(const QString& name) {
    for (const AppShortcut& shortcut : all())
        if (shortcut.name == name) return shortcut;
    return std::nullopt;
}

AppShortcuts::AppShortcuts(ShortcutIntents intents, Hooks hooks, QObject* parent)
    : QObject(parent), intents_(std::move(intents)), hooks_(std::move(hooks)) {
    if (!hooks_.askText) {
        hooks_.askText = [](const QString& title, const QString& question, std::function<void(std::optional<QString>)> answer) {
            ShortcutPrompt::askText(title, question, std::move(answer));
        };
    }
    if (!hooks_.pickTask) {
        hooks_.pickTask = [](const QString& title, const QList<TodayTaskEntity>& tasks,
                             std::function<void(std::optional<TodayTaskEntity>)> answer) {
            ShortcutPrompt::pickTask(title, tasks, std::move(answer));
        };
    }
    if (!hooks_.notify) {
        hooks_.notify = [](const QString& title, const QString& text) {
            DesktopNotifications::shared().show({.identifier = u"shortcut"_s, .title = title, .body = text});
        };
    }
}

void AppShortcuts::notify(const AppShortcut& shortcut, const QString& text) { hooks_.notify(shortcut.intentTitle, text); }

void AppShortcuts::answer(const AppShortcut& shortcut, QCoro::Task<QString> work) {
    notifyWhenDone(this, [this, shortcut](const QString& text) { notify(shortcut, text); }, std::move(work));
}

bool AppShortcuts::run(const QString& name) {
    const std::optional<AppShortcut> shortcut = named(name);
    if (!shortcut) return false;
    QPointer<AppShortcuts> self(this);
    if (shortcut->name == u"add-task") {
        hooks_.askText(shortcut->intentTitle, ShortcutIntents::capturePrompt, [self, shortcut](std::optional<QString> text) {
            if (self && text) self->answer(*shortcut, self->intents_.captureTask(*text));
        });
    } else if (shortcut->name == u"whats-next") {
        notify(*shortcut, intents_.whatsNext());
    } else if (shortcut->name == u"focus") {
        notify(*shortcut, intents_.startFocus(std::nullopt));
    } else if (shortcut->name == u"join-call") {
        notify(*shortcut, intents_.joinNextCall());
    } else if (shortcut->name == u"complete") {
        // Asked before anything is written; the choices are today's open tasks.
        const QList<TodayTaskEntity> open = TodayTaskQuery::suggested(intents_.snapshot());
        if (open.isEmpty()) {
            notify(*shortcut, nothingToCompleteText);
            return true;
        }
        hooks_.pickTask(shortcut->intentTitle, open, [self, shortcut](std::optional<TodayTaskEntity> task) {
            if (self && task) self->answer(*shortcut, self->intents_.completeTask(*task));
        });
    }
    return true;
}

}  // namespace velmora
