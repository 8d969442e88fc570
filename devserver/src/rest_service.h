#pragma once
// The REST gateway on /rest/v1: table reads and writes and remote procedure calls, each run
// in one transaction as the caller's role.
#include <QString>

#include <memory>
#include <mutex>

#include "http.h"
#include "rest_catalog.h"

namespace velmora::devserver {

class RestService : public Service {
public:
    explicit RestService(ServerContext& context);
    ~RestService() override;

    QString pathPrefix() const override { return QStringLiteral("/rest/v1"); }
    HttpResponse handle(const HttpRequest& request) override;

    // The catalog as last loaded (reloaded whenever the schema changed); a request keeps the
    // one it started with.
    std::shared_ptr<const RestCatalog> catalog();

private:
    ServerContext& context_;
    std::mutex catalogMutex_;
    std::shared_ptr<const RestCatalog> catalog_;
    quint64 catalogGeneration_ = 0;
};

}  // namespace velmora::devserver
