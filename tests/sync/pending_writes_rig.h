#pragma once
// The offline queue as a started app has it: an outbox (in memory, or on a folder), the network
// monitor over its own path, and the pending-writes service over a given client.
#include <QString>

#include "platform/network_path.h"
#include "stores/outbox.h"
#include "sync/network_monitor.h"
#include "sync/pending_writes_service.h"

namespace velmora::test {

struct PendingWritesRig {
    Outbox outbox;
    NetworkPath path;
    NetworkMonitor monitor{path};
    PendingWritesService service;

    // `backendHost` on the loopback interface keeps the path up whatever the machine's network says.
    explicit PendingWritesRig(SupabaseClient& client, const QString& folder = {}, const QString& backendHost = {})
        : outbox(folder, nullptr), service(outbox, monitor, client) {
        if (!backendHost.isEmpty()) path.setBackendHost(backendHost);
    }
};

}  // namespace velmora::test
