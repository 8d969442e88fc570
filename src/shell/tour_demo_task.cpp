#include "shell/tour_demo_task.h"

#include <QPointer>

#include <chrono>

#include "capture/capture_service.h"
#include "capture/task_sentence_reader.h"
#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "repositories/task_repository.h"

namespace velmora {

TourDemoTask::TourDemoTask(Sources sources, Clock& clock, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), clock_(clock) {}

QCoro::Task<void> TourDemoTask::create() {
    if (taskId_) co_return;
    QPointer<TourDemoTask> self(this);
    int waits = 0;
    for (;;) {
        if (sources_.projects().isEmpty() && sources_.hasCurrentWorkspace()) {
            co_await sources_.loadProjects();
            if (!self) co_return;
        }
        if (!sources_.projects().isEmpty()) break;
        try {
            co_await clock_.sleepFor(std::chrono::milliseconds(500));
        } catch (...) {
            // A sleep cut short counts as a finished one.
        }
        if (!self) co_return;
        if (++waits >= maxWaits) break;
    }
    const QList<Project> projects = sources_.projects();
    if (projects.isEmpty()) co_return;
    Project project = projects.first();
    for (const Project& candidate : projects) {
        if (!candidate.isInbox) continue;
        project = candidate;
        break;
    }
    ParseOptions options;
    options.now = clock_.now();
    QList<NaturalTaskResult> results = NaturalLanguageTask::parseChain(sentence, options);
    const CaptureService capture = CaptureService::from(sources_.repositories());
    CaptureService::Outcome outcome;
    try {
        outcome = co_await capture.create(std::move(results), project.id, sources_.userId(), {}, {});
    } catch (...) {
        co_return;
    }
    if (!self) co_return;
    taskId_ = outcome.created.isEmpty() ? std::nullopt : std::optional<QUuid>(outcome.created.first().id);
    NotificationCenter::defaultCenter().post(notifications::velmoraTourCue, calendarCue);
}

QCoro::Task<void> TourDemoTask::complete() {
    if (!taskId_) co_return;
    const QUuid id = *taskId_;
    if (const auto tasks = sources_.repositories().task) {
        try {
            co_await tasks->setStatus(TaskStatus::done, id);
        } catch (...) {
            // The cue still goes.
        }
    }
    NotificationCenter::defaultCenter().post(notifications::velmoraTourCue, calendarCue);
}

}  // namespace velmora
