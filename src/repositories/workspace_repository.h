#pragma once
// The signed-in user's workspaces: the list (through the per-user cache MyWorkspaces), the
// default workspace, creating a workspace or a member workspace, and the user's role in one.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "foundation/shared_enums.h"
#include "models/workspace.h"

namespace velmora {

class MyWorkspaces;
class SupabaseClient;

// Every failure comes back as AppError.
class WorkspaceRepositoring {
public:
    virtual ~WorkspaceRepositoring() = default;
    // Oldest first, from the cache when it holds the list.
    virtual QCoro::Task<QList<Workspace>> fetchMyWorkspaces() = 0;
    // Fails when the profile row is missing; none when it names no default.
    virtual QCoro::Task<std::optional<QUuid>> fetchDefaultWorkspaceId(QUuid userId) = 0;
    // Makes the workspace through the backend's procedure, or, when any step of that fails, by
    // inserting the row directly; only the direct insert's failure is reported.
    virtual QCoro::Task<Workspace> createWorkspace(QString name) = 0;
    // A workspace for the same people as the source workspace.
    virtual QCoro::Task<Workspace> createMemberWorkspace(QString name, QUuid sourceWorkspaceId) = 0;
    // None when the user is no member.
    virtual QCoro::Task<std::optional<MemberRole>> fetchRole(QUuid workspaceId, QUuid userId) = 0;
};

class SupabaseWorkspaceRepository final : public WorkspaceRepositoring {
public:
    // `cache` defaults to MyWorkspaces::shared().
    explicit SupabaseWorkspaceRepository(SupabaseClient& client, MyWorkspaces* cache = nullptr);

    QCoro::Task<QList<Workspace>> fetchMyWorkspaces() override;
    QCoro::Task<std::optional<QUuid>> fetchDefaultWorkspaceId(QUuid userId) override;
    QCoro::Task<Workspace> createWorkspace(QString name) override;
    QCoro::Task<Workspace> createMemberWorkspace(QString name, QUuid sourceWorkspaceId) override;
    QCoro::Task<std::optional<MemberRole>> fetchRole(QUuid workspaceId, QUuid userId) override;

    // Lower-case ASCII letters and digits of the name, every other character a "-" (runs as
    // one, none at the ends), "-" and the suffix: "Acme Team! 2" → "acme-team-2-<suffix>";
    // "workspace-<suffix>" when nothing is left.
    static QString makeSlug(const QString& name, const QString& suffix);

private:
    QCoro::Task<QList<Workspace>> fetchAllWorkspaces();
    QCoro::Task<Workspace> fetchWorkspace(QUuid id);
    // The id the creation procedures answer with, as a bare UUID or as {"id": …}.
    QCoro::Task<QUuid> createdId(QString procedure, QJsonObject params);
    QCoro::Task<Workspace> insertWorkspaceDirectly(QString name);

    SupabaseClient& client_;
    MyWorkspaces* cache_;
};

}  // namespace velmora
