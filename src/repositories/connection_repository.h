#pragma once
// Outside services a workspace connects for its AI teammates (a watched web page, Figma, an
// HTTP interface, an MCP server): listing, adding, switching and removing them, checking a page
// before it is saved, and which connections each AI teammate may call.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "backend/functions_invoker.h"
#include "models/workspace_connection.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class ConnectionRepositoring {
public:
    virtual ~ConnectionRepositoring() = default;
    // Listed connections carry a hint of their secret, never the secret.
    virtual QCoro::Task<QList<WorkspaceConnection>> workspaceConnections(QUuid workspaceId) = 0;
    // The new connection's id. The draft's secret travels only in this call's parameters.
    virtual QCoro::Task<QUuid> createConnection(QUuid workspaceId, ConnectionDraft draft) = 0;
    virtual QCoro::Task<void> setConnectionEnabled(QUuid connectionId, bool enabled) = 0;
    virtual QCoro::Task<void> deleteConnection(QUuid connectionId) = 0;
    virtual QCoro::Task<QList<QUuid>> grantedConnectionIds(QUuid aiMemberId) = 0;
    // Reads the grants, adds the missing ones, then removes the unwanted ones.
    virtual QCoro::Task<void> setGrantedConnections(QUuid aiMemberId, QList<QUuid> wanted) = 0;
    virtual QCoro::Task<PagePreview> previewPage(QUuid workspaceId, QString url, QString selector) = 0;
};

class SupabaseConnectionRepository final : public ConnectionRepositoring {
public:
    SupabaseConnectionRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<QList<WorkspaceConnection>> workspaceConnections(QUuid workspaceId) override;
    QCoro::Task<QUuid> createConnection(QUuid workspaceId, ConnectionDraft draft) override;
    QCoro::Task<void> setConnectionEnabled(QUuid connectionId, bool enabled) override;
    QCoro::Task<void> deleteConnection(QUuid connectionId) override;
    QCoro::Task<QList<QUuid>> grantedConnectionIds(QUuid aiMemberId) override;
    QCoro::Task<void> setGrantedConnections(QUuid aiMemberId, QList<QUuid> wanted) override;
    QCoro::Task<PagePreview> previewPage(QUuid workspaceId, QString url, QString selector) override;

    // The parameters of "create_workspace_connection": each provider sends only its own keys.
    static QJsonObject createParameters(const QUuid& workspaceId, const ConnectionDraft& draft);

private:

    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

}  // namespace velmora
