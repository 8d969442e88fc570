#include "repositories/timeline_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/day_conversions.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kDependencies = u"project_dependencies"_s;

// Both keys always go out, so a date left empty clears its column.
struct ProjectDatesPatch {
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;

    void toJson(JsonOut& out) const {
        const auto day = [](const std::optional<QDateTime>& date) {
            return date ? QJsonValue(utcDayFormatter().format(*date)) : QJsonValue(QJsonValue::Null);
        };
        out.writeRaw("start_date"_L1, day(startDate));
        out.writeRaw("end_date"_L1, day(endDate));
    }
};

}  // namespace

QCoro::Task<QList<ProjectDependency>> SupabaseTimelineRepository::fetchProjectDependencies(QList<QUuid> projectIds) {
    if (projectIds.isEmpty()) co_return QList<ProjectDependency>();
    try {
        co_return co_await client_.from(kDependencies)
            .select()
            .in(u"project_id"_s, uuidFilterValues(projectIds))
            .decode<QList<ProjectDependency>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTimelineRepository::addProjectDependency(QUuid projectId, QUuid blockedByProjectId,
                                                                  std::optional<QUuid> createdBy) {
    const ProjectDependencyInsert insert{.projectId = projectId, .blockedByProjectId = blockedByProjectId, .createdBy = createdBy};
    try {
        co_await client_.from(kDependencies).insert(bodyOf(insert)).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTimelineRepository::removeProjectDependency(QUuid projectId, QUuid blockedByProjectId) {
    try {
        co_await client_.from(kDependencies)
            .delete_()
            .eq(u"project_id"_s, projectId)
            .eq(u"blocked_by_project_id"_s, blockedByProjectId)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTimelineRepository::setProjectGraphY(QUuid projectId, double y) {
    co_await setGraphY(u"projects"_s, projectId, y);
}

QCoro::Task<void> SupabaseTimelineRepository::setTaskGraphY(QUuid taskId, double y) {
    co_await setGraphY(u"tasks"_s, taskId, y);
}

QCoro::Task<void> SupabaseTimelineRepository::setGraphY(QString table, QUuid id, double y) {
    const QJsonObject patch{{u"graph_y"_s, y}};
    try {
        co_await client_.from(table).update(patch).eq(u"id"_s, id).returning(PostgrestBuilder::Returning::representation).execute();
    } catch (...) {
        // The canvas keeps the place the user gave; nothing to tell them.
    }
}

QCoro::Task<Project> SupabaseTimelineRepository::updateProjectDates(QUuid projectId, std::optional<QDateTime> startDate,
                                                                    std::optional<QDateTime> endDate) {
    const ProjectDatesPatch patch{.startDate = startDate, .endDate = endDate};
    try {
        co_return co_await client_.from(u"projects"_s).update(bodyOf(patch)).eq(u"id"_s, projectId).select().single().decode<Project>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
