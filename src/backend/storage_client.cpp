#include "backend/storage_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "backend/backend_errors.h"
#include "backend/supabase_client.h"

namespace velmora {

namespace {

QJsonValue replyJson(const HttpResponse& response) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError) return {};
    if (document.isArray()) return document.array();
    return document.object();
}

QCoro::Task<HttpResponse> sendChecked(const SupabaseClient& client, HttpRequest request, CancellationToken cancel) {
    HttpRequest authorized = co_await client.authorized(std::move(request));
    cancel.throwIfCancelled();
    HttpResponse response = co_await client.transport().send(std::move(authorized), cancel);
    cancel.throwIfCancelled();
    if (!response.isSuccess()) throw HttpError(response.status, response.body);
    co_return response;
}

QByteArray jsonBody(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// An object's address under one of the object routes ("object/", "object/public/", "object/sign/").
QUrl objectUrl(const SupabaseClient& client, const QString& route, const QString& bucket, const QString& path) {
    return client.endpoint(QStringLiteral("/storage/v1/") + route + QString::fromLatin1(StorageBucket::encodePath(bucket)) +
                           u'/' + QString::fromLatin1(StorageBucket::encodePath(path)));
}

}  // namespace

StorageBucket::StorageBucket(const SupabaseClient& client, QString bucket)
    : client_(&client), bucket_(std::move(bucket)) {}

QByteArray StorageBucket::encodePath(const QString& path) {
    QByteArray out;
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString& segment : segments) {
        if (!out.isEmpty()) out += '/';
        out += QUrl::toPercentEncoding(segment);
    }
    return out;
}

QCoro::Task<QString> StorageBucket::upload(const QString& path, QByteArray data, FileOptions options,
                                           CancellationToken cancel) const {
    HttpRequest request;
    request.method = "POST";
    request.url = objectUrl(*client_, QStringLiteral("object/"), bucket_, path);
    request.setHeader("Content-Type", options.contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                                    : options.contentType.toUtf8());
    request.setHeader("cache-control", "max-age=" + options.cacheControl.toUtf8());
    request.setHeader("x-upsert", options.upsert ? "true" : "false");
    request.body = std::move(data);
    const HttpResponse response = co_await sendChecked(*client_, std::move(request), cancel);
    const QString key = replyJson(response).toObject().value(QLatin1StringView("Key")).toString();
    co_return key.isEmpty() ? bucket_ + u'/' + path : key;
}

QCoro::Task<QByteArray> StorageBucket::download(const QString& path, CancellationToken cancel) const {
    HttpRequest request;
    request.url = objectUrl(*client_, QStringLiteral("object/"), bucket_, path);
    const HttpResponse response = co_await sendChecked(*client_, std::move(request), cancel);
    co_return response.body;
}

QCoro::Task<QStringList> StorageBucket::remove(const QStringList& paths, CancellationToken cancel) const {
    HttpRequest request;
    request.method = "DELETE";
    request.url = client_->endpoint(QStringLiteral("/storage/v1/object/") + QString::fromLatin1(encodePath(bucket_)));
    request.setHeader("Content-Type", "application/json");
    request.body = jsonBody({{QStringLiteral("prefixes"), QJsonArray::fromStringList(paths)}});
    const HttpResponse response = co_await sendChecked(*client_, std::move(request), cancel);
    QStringList removed;
    for (const QJsonValue& item : replyJson(response).toArray()) {
        const QString name = item.toObject().value(QLatin1StringView("name")).toString();
        if (!name.isEmpty()) removed.append(name);
    }
    co_return removed;
}

QCoro::Task<QString> StorageBucket::copy(const QString& fromPath, const QString& toPath, CancellationToken cancel) const {
    HttpRequest request;
    request.method = "POST";
    request.url = client_->endpoint(QStringLiteral("/storage/v1/object/copy"));
    request.setHeader("Content-Type", "application/json");
    request.body = jsonBody({{QStringLiteral("bucketId"), bucket_},
                             {QStringLiteral("sourceKey"), fromPath},
                             {QStringLiteral("destinationKey"), toPath}});
    const HttpResponse response = co_await sendChecked(*client_, std::move(request), cancel);
    const QString key = replyJson(response).toObject().value(QLatin1StringView("Key")).toString();
    co_return key.isEmpty() ? bucket_ + u'/' + toPath : key;
}

QUrl StorageBucket::publicUrl(const QString& path) const {
    return objectUrl(*client_, QStringLiteral("object/public/"), bucket_, path);
}

QCoro::Task<QUrl> StorageBucket::createSignedUrl(const QString& path, std::chrono::seconds expiresIn,
                                                 CancellationToken cancel) const {
    HttpRequest request;
    request.method = "POST";
    request.url = objectUrl(*client_, QStringLiteral("object/sign/"), bucket_, path);
    request.setHeader("Content-Type", "application/json");
    request.body = jsonBody({{QStringLiteral("expiresIn"), qint64(expiresIn.count())}});
    const HttpResponse response = co_await sendChecked(*client_, std::move(request), cancel);
    const QString signedPath = replyJson(response).toObject().value(QLatin1StringView("signedURL")).toString();
    if (signedPath.isEmpty()) throw HttpError(response.status, response.body);
    // The store answers with an address relative to /storage/v1, query (the token) included.
    const qsizetype question = signedPath.indexOf(u'?');
    const QString pathPart = question < 0 ? signedPath : signedPath.left(question);
    const QByteArray queryPart = question < 0 ? QByteArray() : signedPath.mid(question + 1).toUtf8();
    co_return client_->endpoint(QStringLiteral("/storage/v1") + pathPart, queryPart);
}

}  // namespace velmora
