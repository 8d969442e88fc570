#include "backend/supabase_client_provider.h"

#include "backend/request_deadline.h"
#include "backend/supabase_client.h"

namespace velmora {

namespace {
struct SharedClient {
    std::shared_ptr<RequestDeadline> session;
    std::unique_ptr<SupabaseClient> client;

    SharedClient() {
        BackendConfig config = BackendConfig::load();
        session = std::make_shared<RequestDeadline>(std::make_shared<NetworkTransport>());
        client = std::make_unique<SupabaseClient>(std::move(config), session);
    }
};

SharedClient& sharedClient() {
    static SharedClient instance;  // thread-safe one-time initialisation
    return instance;
}
}  // namespace

SupabaseClient& SupabaseClientProvider::shared() { return *sharedClient().client; }

RequestDeadline& SupabaseClientProvider::session() { return *sharedClient().session; }

const BackendDecoder& SupabaseClientProvider::decoder() {
    static const BackendDecoder instance;
    return instance;
}

}  // namespace velmora
