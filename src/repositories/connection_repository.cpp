#include "repositories/connection_repository.h"

#include <QJsonArray>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

struct GrantRow {
    QUuid connectionId;

    static GrantRow fromJson(const JsonIn& in) { return {in.required<QUuid>("connection_id"_L1)}; }
};

void insertIfNotEmpty(QJsonObject& params, const QString& key, const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) params.insert(key, trimmed);
}

}  // namespace

QJsonObject SupabaseConnectionRepository::createParameters(const QUuid& workspaceId, const ConnectionDraft& draft) {
    QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)},
                       {u"p_provider"_s, QString(rawValue(draft.provider))},
                       {u"p_label"_s, draft.label.trimmed()},
                       {u"p_secret"_s, draft.secret.trimmed()}};
    switch (draft.provider) {
    case ConnectionProvider::figma:
        break;
    case ConnectionProvider::webpage:
        insertIfNotEmpty(params, u"p_url"_s, draft.url);
        insertIfNotEmpty(params, u"p_page_selector"_s, draft.pageSelector);
        break;
    case ConnectionProvider::http:
        insertIfNotEmpty(params, u"p_url"_s, draft.url);
        insertIfNotEmpty(params, u"p_auth_header"_s, draft.authHeader);
        insertIfNotEmpty(params, u"p_spec_url"_s, draft.specUrl);
        params.insert(u"p_allow_writes"_s, draft.allowWrites);
        break;
    case ConnectionProvider::mcp:
        insertIfNotEmpty(params, u"p_url"_s, draft.url);
        insertIfNotEmpty(params, u"p_auth_header"_s, draft.authHeader);
        break;
    }
    return params;
}

QCoro::Task<QList<WorkspaceConnection>> SupabaseConnectionRepository::workspaceConnections(QUuid workspaceId) {
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}};
        co_return co_await client_.rpc(u"list_workspace_connections"_s, params).decode<QList<WorkspaceConnection>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QUuid> SupabaseConnectionRepository::createConnection(QUuid workspaceId, ConnectionDraft draft) {
    try {
        const QJsonObject params = createParameters(workspaceId, draft);
        co_return co_await client_.rpc(u"create_workspace_connection"_s, params).decode<QUuid>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseConnectionRepository::setConnectionEnabled(QUuid connectionId, bool enabled) {
    return callProcedure(client_, u"update_workspace_connection"_s,
                         {{u"p_id"_s, uuidUpper(connectionId)}, {u"p_is_enabled"_s, enabled}});
}

QCoro::Task<void> SupabaseConnectionRepository::deleteConnection(QUuid connectionId) {
    return callProcedure(client_, u"delete_workspace_connection"_s, {{u"p_id"_s, uuidUpper(connectionId)}});
}

QCoro::Task<QList<QUuid>> SupabaseConnectionRepository::grantedConnectionIds(QUuid aiMemberId) {
    try {
        const QList<GrantRow> rows = co_await client_.from(u"ai_member_connections"_s)
                                         .select(u"connection_id")
                                         .eq(u"ai_member_id"_s, aiMemberId)
                                         .decode<QList<GrantRow>>();
        QList<QUuid> ids;
        ids.reserve(rows.size());
        for (const GrantRow& row : rows) ids.append(row.connectionId);
        co_return ids;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseConnectionRepository::setGrantedConnections(QUuid aiMemberId, QList<QUuid> wanted) {
    const QList<QUuid> current = co_await grantedConnectionIds(aiMemberId);
    QJsonArray grants;
    for (const QUuid& id : wanted)
        if (!current.contains(id))
            grants.append(QJsonObject{{u"ai_member_id"_s, uuidUpper(aiMemberId)}, {u"connection_id"_s, uuidUpper(id)}});
    QList<QUuid> removed;
    for (const QUuid& id : current)
        if (!wanted.contains(id)) removed.append(id);
    try {
        // Added before taken away: a failed insert takes nothing away.
        if (!grants.isEmpty()) co_await client_.from(u"ai_member_connections"_s).insert(grants).execute();
        if (!removed.isEmpty())
            co_await client_.from(u"ai_member_connections"_s)
                .delete_()
                .eq(u"ai_member_id"_s, aiMemberId)
                .in(u"connection_id"_s, uuidFilterValues(removed))
                .returning(PostgrestBuilder::Returning::representation)
                .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<PagePreview> SupabaseConnectionRepository::previewPage(QUuid workspaceId, QString url, QString selector) {
    const QJsonObject body{{u"workspace_id"_s, uuidUpper(workspaceId)},
                           {u"url"_s, url.trimmed()},
                           {u"selector"_s, selector.trimmed()}};
    co_return co_await functions_.invokeEdgeFunctionDecoding<PagePreview>(u"page-preview"_s, body);
}

}  // namespace velmora
