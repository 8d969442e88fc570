#include "devserver/rest_test_support.h"

#include <QJsonDocument>

#include <stdexcept>

namespace velmora::test {

namespace {
QString idOf(const BackendReply& reply, const char* what) {
    if (reply.status != 201) throw std::runtime_error(std::string(what) + " failed: " + reply.body.toStdString());
    const QJsonValue v = reply.json();
    return (v.isArray() ? v.toArray().at(0) : v).toObject().value(QStringLiteral("id")).toString();
}

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
}  // namespace

RestWorld RestWorld::create() {
    RestWorld w;
    w.user = createBackendUser();
    w.workspaceId = createBackendWorkspace(w.user, QStringLiteral("REST world"));
    const RequestHeaders rep{{"Prefer", "return=representation"}};
    const QString token = w.user.accessToken;
    w.alphaId = idOf(backendCall("POST", QStringLiteral("/rest/v1/projects"), token,
                                 json({{"workspace_id", w.workspaceId}, {"name", "Alpha"}}), rep),
                     "project");
    w.betaId = idOf(backendCall("POST", QStringLiteral("/rest/v1/projects"), token,
                                json({{"workspace_id", w.workspaceId}, {"name", "Beta"}, {"archived", true}}), rep),
                    "project");
    auto task = [&](const QJsonObject& fields) {
        return idOf(backendCall("POST", QStringLiteral("/rest/v1/tasks"), token, json(fields), rep), "task");
    };
    w.writeReportId = task({{"project_id", w.alphaId},
                            {"title", "Write report"},
                            {"priority", "high"},
                            {"deadline", "2025-03-01T09:30:00.250Z"}});
    w.reviewId = task({{"project_id", w.alphaId},
                       {"title", "Review, edit (draft)"},
                       {"priority", "low"},
                       {"status", "done"}});
    w.planLaunchId = task({{"project_id", w.betaId},
                           {"title", "Plan launch"},
                           {"priority", "medium"},
                           {"deadline", "2025-02-01T08:00:00Z"}});
    w.planPartyId = task({{"project_id", w.betaId},
                          {"title", "plan party"},
                          {"priority", "high"},
                          {"deadline", "2025-04-01T00:00:00Z"},
                          {"parent_task_id", w.planLaunchId}});
    const BackendReply assign = backendCall("POST", QStringLiteral("/rest/v1/task_assignees"), token,
                                            json({{"task_id", w.writeReportId}, {"user_id", w.user.id}}));
    if (assign.status != 201) throw std::runtime_error("assignee failed: " + assign.body.toStdString());
    return w;
}

QString RestWorld::expand(QString text) const {
    return text.replace(QStringLiteral("{W}"), workspaceId)
        .replace(QStringLiteral("{A}"), alphaId)
        .replace(QStringLiteral("{B}"), betaId)
        .replace(QStringLiteral("{U}"), user.id)
        .replace(QStringLiteral("{T1}"), writeReportId)
        .replace(QStringLiteral("{T2}"), reviewId)
        .replace(QStringLiteral("{T3}"), planLaunchId)
        .replace(QStringLiteral("{T4}"), planPartyId);
}

QStringList titles(const QJsonValue& rows) {
    QStringList out;
    for (const QJsonValue& row : rows.toArray()) out.append(row.toObject().value(QStringLiteral("title")).toString());
    return out;
}

BackendReply restAs(const RestWorld& world, const QByteArray& method, const QString& pathAndQuery,
                    const QByteArray& body, const RequestHeaders& extra) {
    return backendCall(method, world.expand(pathAndQuery), world.user.accessToken, body, extra);
}

}  // namespace velmora::test
