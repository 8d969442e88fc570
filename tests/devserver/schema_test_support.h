#pragma once
// Blocking calls to the gateway as signed-up users, for the tests of the application schema.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <ostream>

#include "support/local_backend.h"

namespace velmora::test::schema {

struct Reply {
    int status = 0;
    QByteArray body;
    QJsonValue json_;

    const QJsonValue& json() const { return json_; }
    QJsonArray rows() const { return json_.toArray(); }
    QString errorCode() const;
    QString errorMessage() const;
};
std::ostream& operator<<(std::ostream& os, const Reply& reply);

struct User {
    QString id;  // lower-case, as the backend writes it
    QString email;
    QString token;
};

extern const RequestHeaders kRepresentation;

Reply call(const QByteArray& method, const QString& path, const QUrlQuery& query, const QByteArray& body,
           const QString& token, const RequestHeaders& headers = {});
QByteArray jsonText(const QJsonValue& value);
QString upper(const QString& id);

// A fresh account with this full name, signed in.
User signUp(const QString& fullName);
Reply get(const User& user, const QString& table, const QList<QPair<QString, QString>>& params);
// Inserts asking for the row back (which needs the right to read it too).
Reply insert(const User& user, const QString& table, const QJsonObject& row);
Reply patch(const User& user, const QString& table, const QString& id, const QJsonObject& changes);
Reply remove(const User& user, const QString& table, const QString& id);
Reply rpc(const User& user, const QString& name, const QJsonObject& params);
QString insertedId(const Reply& reply);
QString createWorkspace(const User& user, const QString& name);
QString createProject(const User& user, const QString& workspaceId, const QString& name);
QString createTask(const User& user, const QString& projectId, const QString& title);
// Through an invitation the member accepts.
void addMember(const User& owner, const QString& workspaceId, const User& member, const QString& role);

}  // namespace velmora::test::schema
