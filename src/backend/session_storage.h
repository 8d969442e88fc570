#pragma once
// Where the auth client keeps its session between runs. The app uses the system keychain;
// tests use the in-memory store. Values are opaque bytes; nothing here ever logs them.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace velmora {

class SessionStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SessionStorage {
public:
    virtual ~SessionStorage() = default;
    // None when nothing is stored under `key`; throws SessionStorageError when the store
    // cannot be read at all.
    virtual QCoro::Task<std::optional<QByteArray>> load(QString key) = 0;
    virtual QCoro::Task<void> save(QString key, QByteArray value) = 0;
    // Removing what is not there succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

class InMemorySessionStorage final : public SessionStorage {
public:
    QCoro::Task<std::optional<QByteArray>> load(QString key) override;
    QCoro::Task<void> save(QString key, QByteArray value) override;
    QCoro::Task<void> remove(QString key) override;

    // For tests: what is stored right now, without going through a coroutine.
    std::optional<QByteArray> peek(const QString& key) const;
    void put(const QString& key, QByteArray value) { values_.insert(key, std::move(value)); }

private:
    QHash<QString, QByteArray> values_;
};

// The system keychain (Secret Service through QtKeychain), under the service name "velmora".
class KeychainSessionStorage final : public SessionStorage {
public:
    explicit KeychainSessionStorage(QString service = QStringLiteral("velmora"));
    QCoro::Task<std::optional<QByteArray>> load(QString key) override;
    QCoro::Task<void> save(QString key, QByteArray value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString service_;
};

}  // namespace velmora
