#include "devserver/schema_test_support.h"

#include <QJsonDocument>
#include <QUuid>
#include <gtest/gtest.h>

namespace velmora::test::schema {

using namespace Qt::StringLiterals;

QString Reply::errorCode() const { return json_.toObject().value(u"code"_s).toString(); }
QString Reply::errorMessage() const { return json_.toObject().value(u"message"_s).toString(); }

std::ostream& operator<<(std::ostream& os, const Reply& reply) {
    return os << reply.status << ' ' << reply.body.toStdString();
}

Reply call(const QByteArray& method, const QString& path, const QUrlQuery& query, const QByteArray& body,
           const QString& token, const RequestHeaders& headers) {
    const QString pathAndQuery = query.isEmpty() ? path : path + u'?' + query.toString(QUrl::FullyEncoded);
    const BackendReply reply = backendCall(method, pathAndQuery, token, body, headers);
    return {reply.status, reply.body, reply.json()};
}

QByteArray jsonText(const QJsonValue& value) {
    return QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact);
}

QString upper(const QString& id) { return id.toUpper(); }

const RequestHeaders kRepresentation{{"Prefer", "return=representation"}};

User signUp(const QString& fullName) {
    const QString email = u"schema-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u"@example.com"_s;
    const QJsonObject body{{u"email"_s, email},
                           {u"password"_s, u"correct horse battery"_s},
                           {u"data"_s, QJsonObject{{u"full_name"_s, fullName}}}};
    const Reply reply = call("POST", u"/auth/v1/signup"_s, {}, jsonText(body), {});
    EXPECT_EQ(reply.status, 200) << reply;
    const QJsonObject session = reply.json().toObject();
    return {session.value(u"user"_s).toObject().value(u"id"_s).toString().toLower(), email,
            session.value(u"access_token"_s).toString()};
}

Reply get(const User& user, const QString& table, const QList<QPair<QString, QString>>& params) {
    QUrlQuery query;
    for (const auto& [key, value] : params) query.addQueryItem(key, value);
    return call("GET", u"/rest/v1/"_s + table, query, {}, user.token);
}

Reply insert(const User& user, const QString& table, const QJsonObject& row) {
    return call("POST", u"/rest/v1/"_s + table, {}, jsonText(row), user.token, kRepresentation);
}

Reply patch(const User& user, const QString& table, const QString& id, const QJsonObject& changes) {
    QUrlQuery query;
    query.addQueryItem(u"id"_s, u"eq."_s + upper(id));
    return call("PATCH", u"/rest/v1/"_s + table, query, jsonText(changes), user.token,
                                  kRepresentation);
}

Reply remove(const User& user, const QString& table, const QString& id) {
    QUrlQuery query;
    query.addQueryItem(u"id"_s, u"eq."_s + upper(id));
    return call("DELETE", u"/rest/v1/"_s + table, query, {}, user.token, kRepresentation);
}

Reply rpc(const User& user, const QString& name, const QJsonObject& params) {
    return call("POST", u"/rest/v1/rpc/"_s + name, {}, jsonText(params), user.token);
}

QString insertedId(const Reply& reply) {
    EXPECT_TRUE(reply.status == 201 || reply.status == 200) << reply;
    return reply.rows().at(0).toObject().value(u"id"_s).toString();
}

QString createWorkspace(const User& user, const QString& name) {
    const Reply reply = rpc(user, u"create_workspace_with_slug"_s, {{u"workspace_name"_s, name}});
    EXPECT_EQ(reply.status, 200) << reply;
    return reply.json().toString();
}

QString createProject(const User& user, const QString& workspaceId, const QString& name) {
    return insertedId(insert(user, u"projects"_s, {{u"workspace_id"_s, upper(workspaceId)}, {u"name"_s, name}}));
}

QString createTask(const User& user, const QString& projectId, const QString& title) {
    return insertedId(insert(user, u"tasks"_s,
                             {{u"id"_s, upper(QUuid::createUuid().toString(QUuid::WithoutBraces))},
                              {u"project_id"_s, upper(projectId)},
                              {u"title"_s, title},
                              {u"status"_s, u"todo"_s},
                              {u"priority"_s, u"medium"_s},
                              {u"created_by"_s, upper(user.id)}}));
}

void addMember(const User& owner, const QString& workspaceId, const User& member, const QString& role) {
    addBackendMember(owner.token, upper(workspaceId), member.token, member.email, role);
}

}  // namespace velmora::test::schema
