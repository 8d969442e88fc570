#include "sync/connection_health_store.h"

#include <QPointer>

#include "repositories/connection_health_repository.h"

namespace velmora {

ConnectionHealthStore::ConnectionHealthStore(std::shared_ptr<ConnectionHealthRepositoring> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository)) {}

void ConnectionHealthStore::setBroken(const QList<ConnectionHealth>& rows) {
    if (broken_ == rows) return;
    broken_ = rows;
    emit brokenChanged();
}

void ConnectionHealthStore::setUser(std::optional<QUuid> userId) {
    if (userId == userId_) return;
    userId_ = userId;
    setBroken({});
}

QCoro::Task<void> ConnectionHealthStore::refresh() {
    if (!userId_) co_return;
    QPointer<ConnectionHealthStore> self(this);
    const QUuid user = *userId_;
    QList<ConnectionHealth> rows;
    try {
        rows = co_await repository_->brokenConnections(user);
    } catch (...) {
        co_return;  // what was known stays; the next load tries again
    }
    // Another user's rows never land.
    if (self && self->userId_ == user) self->setBroken(rows);
}

std::optional<ConnectionHealth> ConnectionHealthStore::health(const QString& provider, const std::optional<QString>& account) const {
    for (const ConnectionHealth& row : broken_)
        if (row.provider == provider && (!account || row.accountRef == *account)) return row;
    return std::nullopt;
}

}  // namespace velmora
