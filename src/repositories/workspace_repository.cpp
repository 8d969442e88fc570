#include "repositories/workspace_repository.h"

#include <QTextBoundaryFinder>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_source.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "stores/my_workspaces.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kWorkspaces = u"workspaces"_s;

struct DefaultWorkspaceRow {
    std::optional<QUuid> defaultWorkspaceId;
    static DefaultWorkspaceRow fromJson(const JsonIn& in) { return {in.optional<QUuid>("default_workspace_id"_L1)}; }
};

struct CreatedWorkspaceRow {
    QUuid id;
    static CreatedWorkspaceRow fromJson(const JsonIn& in) { return {in.required<QUuid>("id"_L1)}; }
};

struct RoleRow {
    MemberRole role = MemberRole::member;
    static RoleRow fromJson(const JsonIn& in) { return {in.required<MemberRole>("role"_L1)}; }
};

bool isSlugCharacter(QStringView cluster) {
    if (cluster.size() != 1) return false;
    const char16_t c = cluster.front().unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

}  // namespace

SupabaseWorkspaceRepository::SupabaseWorkspaceRepository(SupabaseClient& client, MyWorkspaces* cache)
    : client_(client), cache_(cache ? cache : &MyWorkspaces::shared()) {}

QString SupabaseWorkspaceRepository::makeSlug(const QString& name, const QString& suffix) {
    const QString lower = name.toLower();
    QString slug;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    while (start < lower.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start) end = lower.size();
        const QStringView cluster = QStringView(lower).mid(start, end - start);
        if (isSlugCharacter(cluster)) slug += cluster;
        else if (!slug.endsWith(u'-')) slug += u'-';
        start = end;
    }
    while (slug.startsWith(u'-')) slug.remove(0, 1);
    while (slug.endsWith(u'-')) slug.chop(1);
    return (slug.isEmpty() ? u"workspace"_s : slug) + u'-' + suffix;
}

QCoro::Task<QList<Workspace>> SupabaseWorkspaceRepository::fetchMyWorkspaces() {
    MyWorkspaces::Fetch fetch = [this] { return fetchAllWorkspaces(); };
    co_return co_await cache_->workspaces(client_.signedInUserId(), std::move(fetch));
}

QCoro::Task<QList<Workspace>> SupabaseWorkspaceRepository::fetchAllWorkspaces() {
    try {
        co_return co_await client_.from(kWorkspaces).select().order(u"created_at"_s, true, false).decode<QList<Workspace>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<QUuid>> SupabaseWorkspaceRepository::fetchDefaultWorkspaceId(QUuid userId) {
    try {
        const DefaultWorkspaceRow row = co_await client_.from(u"profiles"_s)
                                            .select(u"default_workspace_id")
                                            .eq(u"id"_s, userId)
                                            .single()
                                            .decode<DefaultWorkspaceRow>();
        co_return row.defaultWorkspaceId;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QUuid> SupabaseWorkspaceRepository::createdId(QString procedure, QJsonObject params) {
    const QJsonValue reply = (co_await client_.rpc(procedure, params).execute()).json();
    try {
        co_return decodeJson<QUuid>(reply);
    } catch (const JsonDecodeError&) {
        // Not a bare UUID: an object with "id" is the other form the procedures answer with.
    }
    co_return decodeJson<CreatedWorkspaceRow>(reply).id;
}

QCoro::Task<Workspace> SupabaseWorkspaceRepository::fetchWorkspace(QUuid id) {
    co_return co_await client_.from(kWorkspaces).select().eq(u"id"_s, id).single().decode<Workspace>();
}

QCoro::Task<Workspace> SupabaseWorkspaceRepository::createWorkspace(QString name) {
    const QString trimmed = name.trimmed();
    cache_->invalidate();
    const QJsonObject params{{u"workspace_name"_s, trimmed}};
    bool viaProcedure = true;
    Workspace created;
    try {
        const QUuid id = co_await createdId(u"create_workspace_with_slug"_s, params);
        created = co_await fetchWorkspace(id);
    } catch (...) {
        // Any step of the procedure path failing sends the creation down the direct insert.
        viaProcedure = false;
    }
    if (viaProcedure) co_return created;
    co_return co_await insertWorkspaceDirectly(trimmed);
}

QCoro::Task<Workspace> SupabaseWorkspaceRepository::insertWorkspaceDirectly(QString name) {
    try {
        const std::optional<QUuid> userId = client_.signedInUserId();
        if (!userId) throw AppError::server(u"Not signed in."_s);
        const QString suffix = uuidLower(UuidSource::system().next()).left(6);
        const QJsonObject row{{u"name"_s, name}, {u"slug"_s, makeSlug(name, suffix)}, {u"owner_id"_s, uuidUpper(*userId)}};
        co_return co_await client_.from(kWorkspaces).insert(row).select().single().decode<Workspace>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<Workspace> SupabaseWorkspaceRepository::createMemberWorkspace(QString name, QUuid sourceWorkspaceId) {
    const QString trimmed = name.trimmed();
    cache_->invalidate();
    const QJsonObject params{{u"workspace_name"_s, trimmed}, {u"source_workspace_id"_s, uuidUpper(sourceWorkspaceId)}};
    try {
        const QUuid id = co_await createdId(u"create_member_workspace"_s, params);
        co_return co_await fetchWorkspace(id);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<MemberRole>> SupabaseWorkspaceRepository::fetchRole(QUuid workspaceId, QUuid userId) {
    QList<RoleRow> rows;
    try {
        rows = co_await client_.from(u"workspace_members"_s)
                   .select(u"role")
                   .eq(u"workspace_id"_s, workspaceId)
                   .eq(u"user_id"_s, userId)
                   .limit(1)
                   .decode<QList<RoleRow>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    if (rows.isEmpty()) co_return std::nullopt;
    co_return rows.first().role;
}

}  // namespace velmora
