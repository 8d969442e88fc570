#include "services.h"

#include <memory>

#include "app_functions.h"
#include "auth_service.h"
#include "functions_service.h"
#include "integration_functions.h"
#include "realtime_service.h"
#include "server.h"
#include "storage_service.h"

namespace velmora::devserver {

RealtimeService* registerServices(Server& server, ServerContext& context) {
    server.addService(std::make_unique<AuthService>(context));
    server.addService(std::make_unique<StorageService>(context));
    auto functions = std::make_unique<FunctionsService>(context);
    addAppFunctions(*functions, context);
    addIntegrationFunctions(*functions);
    server.addService(std::move(functions));
    auto* realtime = new RealtimeService(context, &server);
    realtime->attach(server);
    return realtime;
}

}  // namespace velmora::devserver
