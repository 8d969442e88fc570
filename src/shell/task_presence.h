#pragma once
// Announces the signed-in user on the task the window's inspector shows, and follows who else
// looks at it. Joins and leaves run strictly one after another: a quick reopen joins only once
// the last leave has finished, and a leave clears only the key it left.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "sync/presence_tracker.h"

namespace velmora {

class TaskInspector;

class TaskPresence : public QObject {
    Q_OBJECT
public:
    // `currentViewer` is none while nobody is signed in: nothing is announced then.
    TaskPresence(PresenceTracker& tracker, TaskInspector& inspector, std::function<std::optional<Viewer>()> currentViewer,
                 QObject* parent = nullptr);

    PresenceTracker& tracker() const { return *tracker_; }

private:
    void follow();
    QCoro::Task<void> drive();

    QPointer<PresenceTracker> tracker_;
    TaskInspector& inspector_;
    std::function<std::optional<Viewer>()> currentViewer_;
    std::optional<QString> wanted_;
    std::optional<QString> done_;
    bool driving_ = false;
};

}  // namespace velmora
