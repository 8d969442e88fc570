#pragma once
// Registers the auth, storage, realtime and edge-function services with the server.

namespace velmora::devserver {

class Server;
struct ServerContext;

// The context must outlive the server; the realtime service is parented to the server.
void registerServices(Server& server, ServerContext& context);

}  // namespace velmora::devserver
