#include "backend/session_storage.h"

#include <qt6keychain/keychain.h>
#include <qcoro/qcorosignal.h>

#include <memory>

namespace velmora {

QCoro::Task<std::optional<QByteArray>> InMemorySessionStorage::load(QString key) {
    co_return peek(key);
}
QCoro::Task<void> InMemorySessionStorage::save(QString key, QByteArray value) {
    values_.insert(key, std::move(value));
    co_return;
}
QCoro::Task<void> InMemorySessionStorage::remove(QString key) {
    values_.remove(key);
    co_return;
}
std::optional<QByteArray> InMemorySessionStorage::peek(const QString& key) const {
    const auto it = values_.constFind(key);
    if (it == values_.cend()) return std::nullopt;
    return *it;
}

namespace {
struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};
template <class Job>
using JobPtr = std::unique_ptr<Job, LaterDeleter>;

// Runs a keychain job to its end; a job that finishes inside start() is caught too.
QCoro::Task<QKeychain::Error> runJob(QKeychain::Job* job) {
    job->setAutoDelete(false);
    auto done = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done] { *done = true; });
    job->start();
    if (!*done) co_await qCoro(job, &QKeychain::Job::finished);
    co_return job->error();
}
}  // namespace

KeychainSessionStorage::KeychainSessionStorage(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QByteArray>> KeychainSessionStorage::load(QString key) {
    JobPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(service_));
    job->setKey(key);
    const QKeychain::Error error = co_await runJob(job.get());
    if (error == QKeychain::EntryNotFound) co_return std::nullopt;
    if (error != QKeychain::NoError)
        throw SessionStorageError("keychain read failed: " + job->errorString().toStdString());
    co_return job->binaryData();
}

QCoro::Task<void> KeychainSessionStorage::save(QString key, QByteArray value) {
    JobPtr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(service_));
    job->setKey(key);
    job->setBinaryData(value);
    const QKeychain::Error error = co_await runJob(job.get());
    if (error != QKeychain::NoError)
        throw SessionStorageError("keychain write failed: " + job->errorString().toStdString());
}

QCoro::Task<void> KeychainSessionStorage::remove(QString key) {
    JobPtr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(service_));
    job->setKey(key);
    const QKeychain::Error error = co_await runJob(job.get());
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        throw SessionStorageError("keychain delete failed: " + job->errorString().toStdString());
}

}  // namespace velmora
