#pragma once
// Buckets and objects on /storage/v1, speaking the hosted storage service's wire protocol.
// Object bytes live on disk under <data dir>/storage/<bucket>/<path>; their metadata lives in
// storage.objects, read and written as the caller so that row-level security decides access.
#include <QString>

#include <optional>

#include "database.h"
#include "http.h"

namespace velmora::devserver {

class StorageService : public Service {
public:
    explicit StorageService(ServerContext& context);

    QString pathPrefix() const override { return QStringLiteral("/storage/v1"); }
    HttpResponse handle(const HttpRequest& request) override;
    // Uploads stream to disk, up to kMaxUploadBytes (a bucket may allow less).
    BodyLimit bodyLimit(const HttpRequest& head) const override;
    HttpResponse refusal(int status, const QString& code, const QString& message) const override;

    // Whether an object key is acceptable: relative, '/'-separated, no empty, "." or ".."
    // segment, no backslash, NUL or other control character.
    static bool isValidKey(const QString& key);
    // The file for a key inside the bucket folder; none when the key is invalid or the
    // resolved path would leave the folder.
    static std::optional<QString> resolvePath(const QString& bucketFolder, const QString& key);

    static constexpr qint64 kMaxUploadBytes = 50 * 1024 * 1024;
    static constexpr qint64 kDefaultSignSeconds = 60;
    // A signed address lives at most a week.
    static constexpr qint64 kMaxSignSeconds = 7 * 24 * 3600;

private:
    HttpResponse upload(const HttpRequest& request, const RequestRole& role, const QString& bucket,
                        const QString& key, bool update);
    HttpResponse download(const RequestRole* role, const QString& bucket, const QString& key);
    HttpResponse sign(const HttpRequest& request, const RequestRole& role, const QString& bucket, const QString& key);
    HttpResponse signMany(const HttpRequest& request, const RequestRole& role, const QString& bucket);
    HttpResponse fromSignedUrl(const HttpRequest& request, const QString& bucket, const QString& key);
    HttpResponse copy(const HttpRequest& request, const RequestRole& role);
    HttpResponse removeMany(const HttpRequest& request, const RequestRole& role, const QString& bucket);
    HttpResponse list(const HttpRequest& request, const RequestRole& role, const QString& bucket);

    struct Bucket {
        bool isPublic = false;
        qint64 sizeLimit = kMaxUploadBytes;
    };
    // The bucket's row; none when there is no such bucket.
    std::optional<Bucket> findBucket(const QString& bucket);
    // Whether the bucket exists and is public.
    std::optional<bool> bucketIsPublic(const QString& bucket);
    QString bucketFolder(const QString& bucket) const;
    QString signedUrl(const QString& bucket, const QString& key, qint64 expiresIn) const;

    ServerContext& context_;
};

}  // namespace velmora::devserver
