#pragma once
// The project timeline and the dependency canvas: "waits for" links between projects, the
// vertical places of projects and tasks on the canvas, and a project's start and end days.
#include <QDateTime>
#include <QList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/project.h"
#include "models/project_attachment.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError, except the two canvas places, which never fail.
class TimelineRepositoring {
public:
    virtual ~TimelineRepositoring() = default;
    virtual QCoro::Task<QList<ProjectDependency>> fetchProjectDependencies(QList<QUuid> projectIds) = 0;
    virtual QCoro::Task<void> addProjectDependency(QUuid projectId, QUuid blockedByProjectId, std::optional<QUuid> createdBy) = 0;
    virtual QCoro::Task<void> removeProjectDependency(QUuid projectId, QUuid blockedByProjectId) = 0;
    // A place that cannot be saved (offline, refused) is dropped without a word: the canvas
    // keeps showing it where the user put it.
    virtual QCoro::Task<void> setProjectGraphY(QUuid projectId, double y) = 0;
    virtual QCoro::Task<void> setTaskGraphY(QUuid taskId, double y) = 0;
    // The UTC calendar days of the dates; an absent date clears its column.
    virtual QCoro::Task<Project> updateProjectDates(QUuid projectId, std::optional<QDateTime> startDate,
                                                    std::optional<QDateTime> endDate) = 0;
};

class SupabaseTimelineRepository final : public TimelineRepositoring {
public:
    explicit SupabaseTimelineRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<ProjectDependency>> fetchProjectDependencies(QList<QUuid> projectIds) override;
    QCoro::Task<void> addProjectDependency(QUuid projectId, QUuid blockedByProjectId, std::optional<QUuid> createdBy) override;
    QCoro::Task<void> removeProjectDependency(QUuid projectId, QUuid blockedByProjectId) override;
    QCoro::Task<void> setProjectGraphY(QUuid projectId, double y) override;
    QCoro::Task<void> setTaskGraphY(QUuid taskId, double y) override;
    QCoro::Task<Project> updateProjectDates(QUuid projectId, std::optional<QDateTime> startDate,
                                            std::optional<QDateTime> endDate) override;

private:
    QCoro::Task<void> setGraphY(QString table, QUuid id, double y);

    SupabaseClient& client_;
};

}  // namespace velmora
