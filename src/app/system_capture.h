#pragma once
// Turns what the desktop hands the app from outside its windows into tasks, without opening a
// window: text sent to the app's "make a task" call becomes one task read as a task sentence,
// files opened with the app become one task each with the file attached. Both go into the quick
// capture project of the widget snapshot, and each outcome is announced as a system notification.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "foundation/shared_enums.h"

namespace velmora {

class Clock;
class WidgetBridge;

class SystemCapture {
public:
    struct Draft {
        QString title;
        std::optional<QString> body;
        TaskPriority priority = TaskPriority::medium;
        std::optional<QDateTime> deadline;
        std::optional<qint64> estimatedMinutes;

        // The first line is the task sentence; the rest and the sentence's links make the body.
        static Draft fromText(const QString& text, const Clock& clock);
        static Draft fromText(const QString& text);
        friend bool operator==(const Draft&, const Draft&) = default;
    };

    // One system notification: "capture-<uuid>", with the task it announces when there is one.
    struct Notice {
        QString identifier;
        QString title;
        QString body;
        std::optional<QUuid> taskId;
    };
    using Notifier = std::function<void(const Notice&)>;

    static inline const QString nothingCapturedTitle = QStringLiteral("Nothing captured");
    static inline const QString nothingCapturedBody = QStringLiteral("Open Velmora once so it knows where to put things.");
    static inline const QString noTextError = QStringLiteral("There was no text to capture.");

    // The bridge defaults to the app's (the keychain), the notifier to the desktop's notifications.
    explicit SystemCapture(WidgetBridge* bridge = nullptr, Notifier notifier = {});
    static SystemCapture& shared();

    // The desktop's "make a task" call: empty text is refused at once with noTextError;
    // otherwise the capture starts and the call returns an empty error.
    QString makeTask(const std::optional<QString>& text);
    // Never throw: every outcome ends in a notification.
    QCoro::Task<void> captureText(QString text);
    QCoro::Task<void> captureFiles(QList<QUrl> files);

    void notify(const QString& title, const QString& body, const std::optional<QUuid>& taskId);

private:
    QCoro::Task<std::optional<QUuid>> creator();

    WidgetBridge* bridge_;
    Notifier notifier_;
};

}  // namespace velmora
