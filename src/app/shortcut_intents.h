#pragma once
// The six things the desktop may ask of Velmora without opening its window (the D-Bus intents,
// the desktop entry's shortcuts): what now, join the next call, start focus, move a task to
// tomorrow, complete a task, add a task. Each answers with one short sentence to show or speak.
//
// They read the widget snapshot afresh on every run, never the app's stores. A task named by the
// caller must be one of today's tasks (`TodayTaskQuery`); that is checked before these run.
// Failures are thrown: `IntentNotReady` when the snapshot has nowhere to put a new task, or the
// repository's `AppError` unchanged.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "bridge/intent_entities.h"
#include "bridge/widget_bridge.h"
#include "bridge/widget_snapshot.h"
#include "bridge/widget_write_back.h"

namespace velmora {

class Clock;

// An intent that needs a workspace before the app ever wrote one.
struct IntentNotReadyError : std::exception {
    const char* what() const noexcept override { return "intent not ready"; }
    const QString& message() const { return IntentNotReady::message; }
};

class ShortcutIntents {
public:
    // What the intents reach; every hook left empty is the app's own.
    struct Services {
        std::function<std::optional<WidgetSnapshot>()> readSnapshot;
        std::function<QCoro::Task<std::optional<WidgetBridge::Credentials>>()> readCredentials;
        std::function<QCoro::Task<WidgetWriteBack::Outcome>(bool, QUuid)> setDone;
        std::function<bool(const QUrl&)> openLink;
        std::function<void()> bringForward;
        const Clock* clock = nullptr;
        std::optional<QTimeZone> zone;  // the user's; the system's when none
        std::optional<QLocale> locale;  // the user's; the system's when none
    };

    ShortcutIntents();
    explicit ShortcutIntents(Services services);

    static inline const QString whatsNextTitle = QStringLiteral("What am I doing now");
    static inline const QString joinNextCallTitle = QStringLiteral("Join my next call");
    static inline const QString startFocusTitle = QStringLiteral("Start a focus session");
    static inline const QString rescheduleTitle = QStringLiteral("Move a task to tomorrow");
    static inline const QString completeTitle = QStringLiteral("Complete a task");
    static inline const QString captureTitle = QStringLiteral("Add a task");
    // Asked when "Add a task" runs without its text.
    static inline const QString capturePrompt = QStringLiteral("What should I add?");

    QString whatsNext() const;
    QString joinNextCall() const;
    // Brings the app forward first; with no task, the running block's task or the first open item.
    QString startFocus(const std::optional<TodayTaskEntity>& task) const;
    QCoro::Task<QString> rescheduleToTomorrow(TodayTaskEntity task) const;
    // Never throws: a write that cannot go out is queued for the app.
    QCoro::Task<QString> completeTask(TodayTaskEntity task) const;
    QCoro::Task<QString> captureTask(QString text) const;

    // The snapshot as the intents see it (none when missing or unreadable).
    std::optional<WidgetSnapshot> snapshot() const;
    QDateTime now() const;

private:
    QTimeZone zone() const;

    Services services_;
};

}  // namespace velmora
