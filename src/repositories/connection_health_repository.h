#pragma once
// Which of the user's connections to outside services are broken, for the main window's strip.
#include <QList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>

#include "models/connection_health.h"

namespace velmora {

class SupabaseClient;

class ConnectionHealthRepositoring {
public:
    virtual ~ConnectionHealthRepositoring() = default;

    // The user's broken connections, those to reconnect first, then the longest broken first.
    // Fails as AppError.
    virtual QCoro::Task<QList<ConnectionHealth>> brokenConnections(QUuid userId) = 0;
};

class SupabaseConnectionHealthRepository final : public ConnectionHealthRepositoring {
public:
    explicit SupabaseConnectionHealthRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<ConnectionHealth>> brokenConnections(QUuid userId) override;

private:
    SupabaseClient& client_;
};

// The one instance over the app's shared client, made on first use; the root container hands
// it to the connection-health store.
std::shared_ptr<ConnectionHealthRepositoring> sharedConnectionHealthRepository();

}  // namespace velmora
