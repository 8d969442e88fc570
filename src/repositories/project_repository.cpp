#include "repositories/project_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/clock.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
const QString kProjects = u"projects"_s;
}  // namespace

QCoro::Task<QList<Project>> SupabaseProjectRepository::projects(QUuid workspaceId) {
    try {
        co_return co_await client_.from(kProjects)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .eq(u"archived"_s, false)
            .order(u"position"_s, true, false)
            .decode<QList<Project>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<Project>> SupabaseProjectRepository::allProjects(QUuid workspaceId) {
    try {
        co_return co_await client_.from(kProjects)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .order(u"position"_s, true, false)
            .decode<QList<Project>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<Project>> SupabaseProjectRepository::projectsInWorkspaces(QList<QUuid> workspaceIds) {
    if (workspaceIds.isEmpty()) co_return QList<Project>();
    try {
        co_return co_await client_.from(kProjects)
            .select()
            .in(u"workspace_id"_s, uuidFilterValues(workspaceIds))
            .order(u"position"_s, true, false)
            .decode<QList<Project>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<Project> SupabaseProjectRepository::project(QUuid id) {
    try {
        co_return co_await client_.from(kProjects).select().eq(u"id"_s, id).single().decode<Project>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<Project>> SupabaseProjectRepository::projectsFromTemplate(QUuid templateId) {
    try {
        co_return co_await client_.from(kProjects)
            .select()
            .eq(u"template_id"_s, templateId)
            .eq(u"is_inbox"_s, false)
            .decode<QList<Project>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<Project> SupabaseProjectRepository::createProject(ProjectInsert insert) {
    countLocalWrite();
    try {
        co_return co_await client_.from(kProjects).insert(bodyOf(insert)).select().single().decode<Project>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<Project> SupabaseProjectRepository::updateProject(ProjectUpdate update, QUuid id) {
    co_return co_await patchProject(bodyOf(update), id);
}

QCoro::Task<Project> SupabaseProjectRepository::setArchived(bool archived, QUuid id) {
    const QJsonObject patch{{u"archived"_s, archived}};
    co_return co_await patchProject(patch, id);
}

QCoro::Task<Project> SupabaseProjectRepository::setCompleted(bool completed, QUuid id) {
    const QJsonValue completedAt = completed ? QJsonValue(formatBackendDate(Clock::system().now())) : QJsonValue(QJsonValue::Null);
    const QJsonObject patch{{u"completed_at"_s, completedAt}};
    co_return co_await patchProject(patch, id);
}

QCoro::Task<void> SupabaseProjectRepository::deleteProject(QUuid id) {
    countLocalWrite();
    try {
        co_await deleteRows(client_, kProjects, u"id"_s, id);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<Project> SupabaseProjectRepository::patchProject(QJsonObject patch, QUuid id) {
    countLocalWrite();
    try {
        co_return co_await client_.from(kProjects).update(patch).eq(u"id"_s, id).select().single().decode<Project>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
