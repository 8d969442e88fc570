#include "repositories/notion_repository.h"

#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kNotion = u"notion"_s;

// Each reply is read for its one member; a missing or null list is empty.
using ConnectionsReply = ListReply<NotionConnection, "connections">;
using DatabasesReply = ListReply<NotionDatabaseSummary, "databases">;
using PropertiesReply = ListReply<NotionProperty, "properties">;
using WatchedListReply = ListReply<NotionWatchedDatabase, "watched">;

struct WatchedReply {
    NotionWatchedDatabase watched;
    static WatchedReply fromJson(const JsonIn& in) { return {in.required<NotionWatchedDatabase>("watched"_L1)}; }
};
struct OutcomeReply {
    NotionSyncOutcome outcome;
    static OutcomeReply fromJson(const JsonIn& in) { return {in.defaulted<NotionSyncOutcome>("outcome"_L1, {})}; }
};

}  // namespace

QCoro::Task<QList<NotionConnection>> SupabaseNotionRepository::listConnections() {
    const QJsonObject body = actionBody(u"list-connections"_s);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<ConnectionsReply>(kNotion, body)).items;
}

QCoro::Task<void> SupabaseNotionRepository::disconnect(QUuid connectionId) {
    const QJsonObject body = actionBody(u"disconnect"_s, u"connection_id"_s, connectionId);
    co_await functions_.invokeEdgeFunction(kNotion, body);
}

QCoro::Task<QList<NotionDatabaseSummary>> SupabaseNotionRepository::listDatabases(QUuid connectionId) {
    const QJsonObject body = actionBody(u"list-databases"_s, u"connection_id"_s, connectionId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<DatabasesReply>(kNotion, body)).items;
}

QCoro::Task<QList<NotionProperty>> SupabaseNotionRepository::listDatabaseProperties(QUuid connectionId, QString databaseId) {
    QJsonObject body = actionBody(u"list-database-properties"_s, u"connection_id"_s, connectionId);
    body.insert(u"database_id"_s, databaseId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<PropertiesReply>(kNotion, body)).items;
}

QCoro::Task<QList<NotionWatchedDatabase>> SupabaseNotionRepository::listWatched() {
    const QJsonObject body = actionBody(u"list-watched"_s);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<WatchedListReply>(kNotion, body)).items;
}

QCoro::Task<NotionWatchedDatabase> SupabaseNotionRepository::watch(NotionWatchInput input) {
    const QJsonObject body = bodyOf(input);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<WatchedReply>(kNotion, body)).watched;
}

QCoro::Task<NotionWatchedDatabase> SupabaseNotionRepository::updateWatched(QUuid id, NotionWatchPatch patch) {
    // The patch's members go beside "action" and "id", not under a key of their own.
    QJsonObject body = bodyOf(patch);
    body.insert(u"action"_s, u"update-watched"_s);
    body.insert(u"id"_s, uuidUpper(id));
    co_return (co_await functions_.invokeEdgeFunctionDecoding<WatchedReply>(kNotion, body)).watched;
}

QCoro::Task<void> SupabaseNotionRepository::removeWatched(QUuid id) {
    const QJsonObject body = actionBody(u"remove-watched"_s, u"id"_s, id);
    co_await functions_.invokeEdgeFunction(kNotion, body);
}

QCoro::Task<NotionSyncOutcome> SupabaseNotionRepository::syncNow(QUuid id) {
    const QJsonObject body = actionBody(u"sync-now"_s, u"id"_s, id);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<OutcomeReply>(kNotion, body)).outcome;
}

}  // namespace velmora
