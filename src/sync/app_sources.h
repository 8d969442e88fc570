#pragma once
// What the stores here read of the app's focus session, activity recorder and in-call detector,
// which belong to the focus subsystem: the app's objects derive from these sources.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

#include "models/task_item.h"

namespace velmora {

// The focus timer, as the today store reads it for the widgets.
class FocusSource : public QObject {
    Q_OBJECT
public:
    enum class State { idle, running, paused, overtime };
    using QObject::QObject;
    virtual State state() const = 0;
    virtual const std::optional<TaskItem>& task() const = 0;
    // Seconds left of the period (negative in overtime).
    virtual double remaining() const = 0;
};

// One recorded stretch of time in one application.
struct ActivitySegment {
    QUuid id;
    QString bundleId;
    QString appName;
    QDateTime start;
    QDateTime end;
    std::optional<QUuid> taskId;
    std::optional<QUuid> projectId;
    friend bool operator==(const ActivitySegment&, const ActivitySegment&) = default;
};

// The application with the most time for a task among some segments.
struct TopApp {
    QString bundleId;
    QString appName;
    double seconds = 0;
};
std::optional<TopApp> topAppForTask(const QList<ActivitySegment>& segments, const QUuid& taskId);

// "42m" under an hour, "1h 05m" from an hour on; the seconds rounded to whole minutes.
QString durationTextFromSeconds(double seconds);

// The recorder of which application is in front, per task.
class ActivitySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isWatching() const = 0;
    virtual QList<ActivitySegment> todaySegments() const = 0;
    // The task's top application today is the one in front now.
    virtual bool isTopAppFrontmost(const QUuid& taskId) const = 0;
    // Today's seconds for the task, the open segment included.
    virtual double secondsOnTask(const QUuid& taskId) const = 0;
};

}  // namespace velmora
