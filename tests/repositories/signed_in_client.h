#pragma once
// A client over the recording transport whose auth session is kept in memory: signed in as a
// given user, or signed out. Declare it in a fixture after the harness's clock (as a member of
// a fixture derived from RepositoryHarness), so its auth client goes before that clock does.
#include <QDateTime>
#include <QUuid>

#include <memory>
#include <optional>

#include "backend/kept_session.h"
#include "repositories/repository_test_support.h"

namespace velmora::test {

struct SignedInClient {
    std::shared_ptr<InMemorySessionStorage> sessions = std::make_shared<InMemorySessionStorage>();
    RecordingClient rc;
    Repositories bundle;

    // Signed in as `user` with a session valid from `now`; signed out without one.
    SignedInClient(std::optional<QUuid> user, const QDateTime& now) {
        keepSession(rc.client, sessions, user, now);
        bundle = Repositories::on(rc.client);
    }

    const QList<HttpRequest>& requests() const { return rc.transport->requests(); }
    QStringList lines() const { return requestLines(requests()); }
    void reply(const QByteArray& body, int status = 200) { rc.transport->enqueue(status, body); }
};

}  // namespace velmora::test
