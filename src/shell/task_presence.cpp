#include "shell/task_presence.h"

#include "repositories/repository_support.h"
#include "shell/task_inspector.h"

namespace velmora {

TaskPresence::TaskPresence(PresenceTracker& tracker, TaskInspector& inspector,
                           std::function<std::optional<Viewer>()> currentViewer, QObject* parent)
    : QObject(parent), tracker_(&tracker), inspector_(inspector), currentViewer_(std::move(currentViewer)) {
    connect(&inspector_, &TaskInspector::changed, this, &TaskPresence::follow);
    follow();
}

void TaskPresence::follow() {
    const bool shown = inspector_.isOpen() && inspector_.presentation() == TaskDetailPresentation::dialog();
    wanted_ = shown ? std::optional(PresenceTracker::taskKey(inspector_.task()->id)) : std::nullopt;
    if (!driving_ && wanted_ != done_) runInBackground(drive());
}

QCoro::Task<void> TaskPresence::drive() {
    QPointer<TaskPresence> self(this);
    driving_ = true;
    while (self && self->tracker_ && self->wanted_ != self->done_) {
        const std::optional<QString> target = self->wanted_;
        QPointer<PresenceTracker> tracker = self->tracker_;
        if (target) {
            if (const std::optional<Viewer> me = self->currentViewer_ ? self->currentViewer_() : std::nullopt)
                co_await tracker->join(*target, *me);
        } else {
            // Leaves the channel, then clears the viewers, roster and key it left.
            co_await tracker->stop();
        }
        if (!self) co_return;
        self->done_ = target;
    }
    if (self) self->driving_ = false;
}

}  // namespace velmora
