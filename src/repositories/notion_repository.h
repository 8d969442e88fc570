#pragma once
// The Notion import, all of it through the backend's "notion" function: connected Notion
// workspaces, the databases of a connection and their properties, the databases watched for
// import, and syncing one at once.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "backend/functions_invoker.h"
#include "repositories/notion_records.h"

namespace velmora {

// Every failure comes back as AppError. A list the reply leaves out is empty.
class NotionRepositoring {
public:
    virtual ~NotionRepositoring() = default;
    virtual QCoro::Task<QList<NotionConnection>> listConnections() = 0;
    virtual QCoro::Task<void> disconnect(QUuid connectionId) = 0;
    virtual QCoro::Task<QList<NotionDatabaseSummary>> listDatabases(QUuid connectionId) = 0;
    // The Notion database id goes out as it is.
    virtual QCoro::Task<QList<NotionProperty>> listDatabaseProperties(QUuid connectionId, QString databaseId) = 0;
    virtual QCoro::Task<QList<NotionWatchedDatabase>> listWatched() = 0;
    // Fails when the reply carries no watched database.
    virtual QCoro::Task<NotionWatchedDatabase> watch(NotionWatchInput input) = 0;
    // The patch's members sit beside "action" and "id" in one object; fails like `watch`.
    virtual QCoro::Task<NotionWatchedDatabase> updateWatched(QUuid id, NotionWatchPatch patch) = 0;
    virtual QCoro::Task<void> removeWatched(QUuid id) = 0;
    // All zeros when the reply has no outcome.
    virtual QCoro::Task<NotionSyncOutcome> syncNow(QUuid id) = 0;
};

class SupabaseNotionRepository final : public NotionRepositoring {
public:
    explicit SupabaseNotionRepository(FunctionsInvoker functions) : functions_(std::move(functions)) {}

    QCoro::Task<QList<NotionConnection>> listConnections() override;
    QCoro::Task<void> disconnect(QUuid connectionId) override;
    QCoro::Task<QList<NotionDatabaseSummary>> listDatabases(QUuid connectionId) override;
    QCoro::Task<QList<NotionProperty>> listDatabaseProperties(QUuid connectionId, QString databaseId) override;
    QCoro::Task<QList<NotionWatchedDatabase>> listWatched() override;
    QCoro::Task<NotionWatchedDatabase> watch(NotionWatchInput input) override;
    QCoro::Task<NotionWatchedDatabase> updateWatched(QUuid id, NotionWatchPatch patch) override;
    QCoro::Task<void> removeWatched(QUuid id) override;
    QCoro::Task<NotionSyncOutcome> syncNow(QUuid id) override;

private:
    FunctionsInvoker functions_;
};

}  // namespace velmora
