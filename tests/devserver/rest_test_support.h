#pragma once
// A small world for the REST gateway tests: a user with a workspace, two projects and four
// tasks, made through the gateway itself.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "support/local_backend.h"

namespace velmora::test {

struct RestWorld {
    BackendUser user;
    QString workspaceId;
    QString alphaId;  // project "Alpha"
    QString betaId;   // project "Beta", archived
    QString writeReportId, reviewId, planLaunchId, planPartyId;

    // Creates the world; throws when the backend refuses.
    static RestWorld create();
    // Replaces {W}, {A}, {B}, {U}, {T1}…{T4} in a query with this world's ids.
    QString expand(QString text) const;
};

// The "title" of every element of a JSON array reply, in order.
QStringList titles(const QJsonValue& rows);

// A REST call as the world's user; `query` is expanded.
BackendReply restAs(const RestWorld& world, const QByteArray& method, const QString& pathAndQuery,
                    const QByteArray& body = {}, const RequestHeaders& extra = {});

}  // namespace velmora::test
