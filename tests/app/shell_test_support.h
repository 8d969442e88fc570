#pragma once
// A root environment for shell tests: a backend client over a recording transport (every
// request answered with an empty list), a session store without keychain or browser, and
// defaults in a temporary file.
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QUuid>

#include <memory>

#include "app/app_environment.h"
#include "app/session_store.h"
#include "backend/functions_invoker.h"
#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "foundation/user_defaults.h"

namespace velmora::test {

struct ShellFixture {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    SupabaseClient client{BackendConfig{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("anon")}, transport};

    AppEnvironmentOptions options() {
        AppEnvironmentOptions o;
        o.client = &client;
        o.defaults = &defaults;
        o.makeSession = [](SupabaseClient& c) { return std::make_unique<SessionStore>(c, SessionStore::Services{}); };
        return o;
    }
    // The tasks fetched one by id (opening a task in the inspector), oldest first.
    QList<QUuid> fetchedTasks() const {
        QList<QUuid> ids;
        for (const HttpRequest& request : transport->requests()) {
            if (!request.url.path().endsWith(QStringLiteral("/tasks"))) continue;
            const QString id = QUrlQuery(request.url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
            if (id.startsWith(QStringLiteral("eq."))) ids << QUuid(id.mid(3));
        }
        return ids;
    }
    std::unique_ptr<AppEnvironment> makeEnvironment() {
        return std::make_unique<AppEnvironment>(Repositories::on(client), std::make_shared<FunctionsInvoker>(client),
                                                options());
    }
};

}  // namespace velmora::test
