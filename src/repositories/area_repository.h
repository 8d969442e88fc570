#pragma once
// The areas that group a workspace's projects. Every write counts in LocalWrites before it is
// sent, so screens load again after it.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "models/project_area.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class AreaRepositoring {
public:
    virtual ~AreaRepositoring() = default;

    // By position; equal positions in the backend's order.
    virtual QCoro::Task<QList<ProjectArea>> areas(QUuid workspaceId) = 0;
    virtual QCoro::Task<ProjectArea> createArea(ProjectAreaInsert area) = 0;
    virtual QCoro::Task<ProjectArea> renameArea(QString name, QUuid areaId) = 0;
    virtual QCoro::Task<ProjectArea> recolorArea(QString color, QUuid areaId) = 0;
    virtual QCoro::Task<ProjectArea> setAreaVisibility(AreaVisibility visibility, QUuid areaId) = 0;
    // Positions 0, 1, 2… in array order, one update each, stopping at the first failure (the
    // positions written before it stay).
    virtual QCoro::Task<void> reorderAreas(QList<QUuid> areaIds) = 0;
    // An area that is not there, or not the user's, is no failure.
    virtual QCoro::Task<void> deleteArea(QUuid areaId) = 0;
};

class SupabaseAreaRepository final : public AreaRepositoring {
public:
    explicit SupabaseAreaRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<ProjectArea>> areas(QUuid workspaceId) override;
    QCoro::Task<ProjectArea> createArea(ProjectAreaInsert area) override;
    QCoro::Task<ProjectArea> renameArea(QString name, QUuid areaId) override;
    QCoro::Task<ProjectArea> recolorArea(QString color, QUuid areaId) override;
    QCoro::Task<ProjectArea> setAreaVisibility(AreaVisibility visibility, QUuid areaId) override;
    QCoro::Task<void> reorderAreas(QList<QUuid> areaIds) override;
    QCoro::Task<void> deleteArea(QUuid areaId) override;

private:
    // Counts the write, changes the area and reads it back.
    QCoro::Task<ProjectArea> updateArea(QJsonObject patch, QUuid areaId);

    SupabaseClient& client_;
};

}  // namespace velmora
