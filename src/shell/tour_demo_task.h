#pragma once
// The one real task the main tour makes in front of the user and, a few beats later, finishes.
// It is typed as a capture would be: the fixed sentence goes through the task-sentence reader
// and the capture service. After each step the calendar is cued to reload.
#include <QList>
#include <QObject>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "models/project.h"
#include "repositories/repositories.h"

namespace velmora {

class Clock;

class TourDemoTask : public QObject {
    Q_OBJECT
public:
    static inline const QString sentence =
        QStringLiteral("Prepare the weekly report by friday =45 -pull the numbers -write the summary");
    static inline const QString calendarCue = QStringLiteral("calendar.reload");
    static constexpr int maxWaits = 20;

    struct Sources {
        std::function<QList<Project>()> projects;    // the window's projects as loaded
        std::function<bool()> hasCurrentWorkspace;
        std::function<QCoro::Task<void>()> loadProjects;  // the window's workspace load
        std::function<std::optional<QUuid>()> userId;
        std::function<Repositories()> repositories;       // the shared bundle at call time
    };

    TourDemoTask(Sources sources, Clock& clock, QObject* parent = nullptr);

    const std::optional<QUuid>& taskId() const { return taskId_; }

    // Makes the task once per window: waits up to twenty half-seconds for projects (loading
    // them again before each wait while a workspace is current), then creates it in the inbox
    // project, else the first one. Nothing is posted when nothing was made.
    QCoro::Task<void> create();
    // Sets the made task done (a failure is dropped) and cues the calendar; nothing without one.
    QCoro::Task<void> complete();

private:
    Sources sources_;
    Clock& clock_;
    std::optional<QUuid> taskId_;
};

}  // namespace velmora
