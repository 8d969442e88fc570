#pragma once
// Files in storage buckets (/storage/v1).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include "foundation/cancellation.h"

namespace velmora {

class SupabaseClient;

struct FileOptions {
    QString cacheControl = QStringLiteral("3600");  // seconds, sent as max-age
    QString contentType;                            // empty: application/octet-stream
    bool upsert = false;                            // replace an existing object
};

// One bucket. Object paths are given without the bucket and are percent-encoded per segment.
class StorageBucket {
public:
    StorageBucket(const SupabaseClient& client, QString bucket);

    const QString& name() const { return bucket_; }

    // Returns the stored key ("<bucket>/<path>").
    QCoro::Task<QString> upload(const QString& path, QByteArray data, FileOptions options = {},
                                CancellationToken cancel = {}) const;
    // Reads an object with the caller's credentials (also from private buckets).
    QCoro::Task<QByteArray> download(const QString& path, CancellationToken cancel = {}) const;
    // Removes several objects at once; returns the paths the store reported as removed.
    QCoro::Task<QStringList> remove(const QStringList& paths, CancellationToken cancel = {}) const;
    // Copies an object inside the bucket; returns the new key.
    QCoro::Task<QString> copy(const QString& fromPath, const QString& toPath, CancellationToken cancel = {}) const;
    // The address of an object in a public bucket; no request.
    QUrl publicUrl(const QString& path) const;
    // A time-limited address of an object in a private bucket.
    QCoro::Task<QUrl> createSignedUrl(const QString& path, std::chrono::seconds expiresIn,
                                      CancellationToken cancel = {}) const;

    // "<a>/<b c>.txt" → "a/b%20c.txt"
    static QByteArray encodePath(const QString& path);

private:
    const SupabaseClient* client_;
    QString bucket_;
};

class StorageClient {
public:
    explicit StorageClient(const SupabaseClient& client) : client_(&client) {}
    StorageBucket from(const QString& bucket) const { return StorageBucket(*client_, bucket); }

private:
    const SupabaseClient* client_;
};

}  // namespace velmora
