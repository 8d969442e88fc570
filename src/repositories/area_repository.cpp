#include "repositories/area_repository.h"

#include <QJsonObject>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
const QString kAreas = u"project_areas"_s;
}

QCoro::Task<QList<ProjectArea>> SupabaseAreaRepository::areas(QUuid workspaceId) {
    try {
        co_return co_await client_.from(kAreas)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .order(u"position"_s, true, false)
            .decode<QList<ProjectArea>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<ProjectArea> SupabaseAreaRepository::createArea(ProjectAreaInsert area) {
    try {
        countLocalWrite();
        co_return co_await client_.from(kAreas)
            .insert(bodyOf(area))
            .returning(PostgrestBuilder::Returning::representation)
            .single()
            .decode<ProjectArea>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<ProjectArea> SupabaseAreaRepository::updateArea(QJsonObject patch, QUuid areaId) {
    try {
        countLocalWrite();
        co_return co_await client_.from(kAreas)
            .update(patch)
            .eq(u"id"_s, areaId)
            .returning(PostgrestBuilder::Returning::representation)
            .single()
            .decode<ProjectArea>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<ProjectArea> SupabaseAreaRepository::renameArea(QString name, QUuid areaId) {
    return updateArea(QJsonObject{{u"name"_s, name}}, areaId);
}

QCoro::Task<ProjectArea> SupabaseAreaRepository::recolorArea(QString color, QUuid areaId) {
    return updateArea(QJsonObject{{u"color"_s, color}}, areaId);
}

QCoro::Task<ProjectArea> SupabaseAreaRepository::setAreaVisibility(AreaVisibility visibility, QUuid areaId) {
    return updateArea(QJsonObject{{u"visibility"_s, QString(rawValue(visibility))}}, areaId);
}

QCoro::Task<void> SupabaseAreaRepository::reorderAreas(QList<QUuid> areaIds) {
    try {
        countLocalWrite();
        for (qsizetype index = 0; index < areaIds.size(); ++index) {
            const QJsonObject patch{{u"position"_s, qint64(index)}};
            co_await client_.from(kAreas)
                .update(patch)
                .eq(u"id"_s, areaIds[index])
                .returning(PostgrestBuilder::Returning::representation)
                .execute();
        }
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAreaRepository::deleteArea(QUuid areaId) {
    try {
        countLocalWrite();
        co_await deleteRows(client_, kAreas, u"id"_s, areaId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
