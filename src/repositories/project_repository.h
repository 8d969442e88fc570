#pragma once
// Projects of the backend table `projects`: a workspace's open or all projects, several
// workspaces' projects, one project, the projects made from a template; creating, updating,
// archiving, completing and deleting one. Every write counts in LocalWrites before it is sent
// (also when it then fails), so project lists loaded before it reload.
#include <QList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "models/project.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError. Orders by position put projects without one last.
class ProjectRepositoring {
public:
    virtual ~ProjectRepositoring() = default;
    // The workspace's projects that are not archived, by position.
    virtual QCoro::Task<QList<Project>> projects(QUuid workspaceId) = 0;
    // Archived ones too, by position.
    virtual QCoro::Task<QList<Project>> allProjects(QUuid workspaceId) = 0;
    // Every project of the workspaces, archived ones too, by position across all of them.
    virtual QCoro::Task<QList<Project>> projectsInWorkspaces(QList<QUuid> workspaceIds) = 0;
    // Fails when no visible project has the id.
    virtual QCoro::Task<Project> project(QUuid id) = 0;
    // Inbox projects are left out.
    virtual QCoro::Task<QList<Project>> projectsFromTemplate(QUuid templateId) = 0;
    virtual QCoro::Task<Project> createProject(ProjectInsert insert) = 0;
    // Writes all nine fields of the update: an empty one clears its column.
    virtual QCoro::Task<Project> updateProject(ProjectUpdate update, QUuid id) = 0;
    virtual QCoro::Task<Project> setArchived(bool archived, QUuid id) = 0;
    // Completed now, or not completed; the status is left alone.
    virtual QCoro::Task<Project> setCompleted(bool completed, QUuid id) = 0;
    // An id without a row is no failure.
    virtual QCoro::Task<void> deleteProject(QUuid id) = 0;
};

class SupabaseProjectRepository final : public ProjectRepositoring {
public:
    explicit SupabaseProjectRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<Project>> projects(QUuid workspaceId) override;
    QCoro::Task<QList<Project>> allProjects(QUuid workspaceId) override;
    QCoro::Task<QList<Project>> projectsInWorkspaces(QList<QUuid> workspaceIds) override;
    QCoro::Task<Project> project(QUuid id) override;
    QCoro::Task<QList<Project>> projectsFromTemplate(QUuid templateId) override;
    QCoro::Task<Project> createProject(ProjectInsert insert) override;
    QCoro::Task<Project> updateProject(ProjectUpdate update, QUuid id) override;
    QCoro::Task<Project> setArchived(bool archived, QUuid id) override;
    QCoro::Task<Project> setCompleted(bool completed, QUuid id) override;
    QCoro::Task<void> deleteProject(QUuid id) override;

private:
    // Counts the write, then patches the row and reads it back.
    QCoro::Task<Project> patchProject(QJsonObject patch, QUuid id);

    SupabaseClient& client_;
};

}  // namespace velmora
