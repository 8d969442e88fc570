#pragma once
// Registers the auth, storage, realtime and edge-function services with the server.

namespace velmora::devserver {

class RealtimeService;
class Server;
struct ServerContext;

// The context must outlive the server; the realtime service is parented to the server. Stop the
// context's database pool before the server goes: answers of jobs still running are posted to it.
RealtimeService* registerServices(Server& server, ServerContext& context);

}  // namespace velmora::devserver
