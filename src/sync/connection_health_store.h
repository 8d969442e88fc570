#pragma once
// The signed-in user's broken connections to outside providers (a calendar or meeting account),
// for the main window's strip and the integrations page. It loads when asked: at sign-in, on
// every realtime change of connection_health, after a resync and when the app comes to the
// front. A failed load keeps what was known. On the GUI thread.
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "models/connection_health.h"

namespace velmora {

class ConnectionHealthRepositoring;

class ConnectionHealthStore : public QObject {
    Q_OBJECT
public:
    explicit ConnectionHealthStore(std::shared_ptr<ConnectionHealthRepositoring> repository, QObject* parent = nullptr);

    const QList<ConnectionHealth>& broken() const { return broken_; }
    const std::optional<QUuid>& userId() const { return userId_; }

    // Another user empties the list; it does not load.
    void setUser(std::optional<QUuid> userId);
    QCoro::Task<void> refresh();
    // The first broken row of the provider, and of that account when one is given.
    std::optional<ConnectionHealth> health(const QString& provider, const std::optional<QString>& account) const;

signals:
    void brokenChanged();

private:
    void setBroken(const QList<ConnectionHealth>& rows);
    std::shared_ptr<ConnectionHealthRepositoring> repository_;
    QList<ConnectionHealth> broken_;
    std::optional<QUuid> userId_;
};

}  // namespace velmora
