#include "storage_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <variant>

#include "database.h"
#include "jwt.h"
#include "service_support.h"

namespace velmora::devserver {

using namespace Qt::StringLiterals;

namespace {

HttpResponse storageError(int status, const QString& error, const QString& message) {
    return HttpResponse::json(status, QJsonObject{{u"statusCode"_s, QString::number(status)},
                                                  {u"error"_s, error},
                                                  {u"message"_s, message}});
}

HttpResponse notFound() { return storageError(404, u"not_found"_s, u"Object not found"_s); }
HttpResponse bucketNotFound() { return storageError(404, u"Bucket not found"_s, u"Bucket not found"_s); }
HttpResponse invalidKey(const QString& key) {
    return storageError(400, u"InvalidKey"_s, u"Invalid key: "_s + key);
}

HttpResponse fromSqlError(const SqlError& e) {
    if (e.sqlState == u"42501"_s) return storageError(403, u"Unauthorized"_s, e.message);
    if (e.sqlState == u"23505"_s) return storageError(409, u"Duplicate"_s, u"The resource already exists"_s);
    if (e.sqlState == u"23503"_s) return bucketNotFound();
    return storageError(500, u"internal"_s, u"Database error: "_s + e.sqlState);
}

QByteArray compact(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// Splits "<bucket>/<key…>" into its two parts; the key may be empty.
std::pair<QString, QString> splitBucket(const QString& rest) {
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0) return {rest, QString()};
    return {rest.left(slash), rest.mid(slash + 1)};
}

// Where the object's bytes sit in the request body, and what the request says of them.
struct UploadBody {
    qsizetype offset = 0;
    qsizetype length = 0;
    QByteArray contentType;
    QString cacheControl;
};

QByteArray headerParameter(const QByteArray& header, const QByteArray& name) {
    for (QByteArray part : header.split(';')) {
        part = part.trimmed();
        if (part.startsWith(name + '=')) {
            QByteArray value = part.mid(name.size() + 1).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// Browser-style clients send the file as multipart form data: a "cacheControl" field and the
// file part; everyone else sends the bytes as the body.
std::optional<UploadBody> uploadBody(const HttpRequest& request, const QByteArray& body) {
    const QByteArray contentType = request.header("content-type");
    UploadBody out;
    out.cacheControl = QString::fromUtf8(request.header("cache-control"));
    if (!contentType.toLower().startsWith("multipart/form-data")) {
        out.length = body.size();
        out.contentType = contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType;
        return out;
    }
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty()) return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    bool fileFound = false;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        qsizetype start = pos + delimiter.size();
        if (body.mid(start, 2) == "--") break;
        start = body.indexOf("\r\n", start);
        if (start < 0) break;
        start += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", start);
        if (headersEnd < 0) return std::nullopt;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0) return std::nullopt;
        const qsizetype contentStart = headersEnd + 4;
        QByteArray disposition, partType;
        for (const QByteArray& line : body.mid(start, headersEnd - start).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "content-disposition") disposition = line.mid(colon + 1).trimmed();
            if (name == "content-type") partType = line.mid(colon + 1).trimmed();
        }
        const QByteArray fieldName = headerParameter(disposition, "name");
        if (fieldName == "cacheControl") {
            out.cacheControl = QString::fromUtf8(body.mid(contentStart, next - contentStart));
        } else if (!fileFound && (disposition.contains("filename=") || fieldName.isEmpty())) {
            fileFound = true;
            out.offset = contentStart;
            out.length = next - contentStart;
            out.contentType = partType.isEmpty() ? QByteArray("application/octet-stream") : partType;
        }
        pos = next + 2;
    }
    if (!fileFound) return std::nullopt;
    return out;
}

// The request body without copying it: the streamed file mapped into memory, or the bytes
// received in memory.
class BodyView {
public:
    explicit BodyView(const HttpRequest& request) {
        if (request.bodyFile.isEmpty()) {
            bytes_ = request.body;
            return;
        }
        file_.setFileName(request.bodyFile);
        if (!file_.open(QIODevice::ReadOnly)) throw std::runtime_error("upload file missing");
        if (file_.size() == 0) return;
        const uchar* mapped = file_.map(0, file_.size());
        if (!mapped) throw std::runtime_error("upload file cannot be read");
        bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file_.size()));
    }
    const QByteArray& bytes() const { return bytes_; }
    QString path() const { return file_.fileName(); }

private:
    QFile file_;
    QByteArray bytes_;
};

QString normalisedCacheControl(const QString& value) {
    if (value.isEmpty()) return u"no-cache"_s;
    bool isNumber = false;
    value.toLongLong(&isNumber);
    return isNumber ? u"max-age="_s + value : value;
}

// Object files are the owner's alone (the folders above them get the server's 077 umask).
void writeFile(const QString& path, QByteArrayView bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write object file");
}

// Moves a streamed upload into place whole (same file system, so a rename).
void moveFile(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw std::runtime_error("cannot write object file");
}

// The lifetime a signing request asks for, or the refusal.
std::variant<qint64, HttpResponse> signLifetime(const std::optional<QJsonObject>& body) {
    // Checked as a number before it becomes a count of seconds: casting a huge one is undefined.
    const double expiresIn = body ? body->value(u"expiresIn"_s).toDouble() : 0;
    if (expiresIn < 1) return storageError(400, u"InvalidRequest"_s, u"expiresIn must be a positive number"_s);
    if (expiresIn > double(StorageService::kMaxSignSeconds))
        return storageError(400, u"InvalidRequest"_s,
                            u"expiresIn must be at most %1 seconds (a week)"_s.arg(StorageService::kMaxSignSeconds));
    return qint64(expiresIn);
}

// Removes the file and then every folder above it that became empty, up to the bucket folder.
void removeFile(const QString& folder, const QString& path) {
    QFile::remove(path);
    QDir dir = QFileInfo(path).dir();
    const QString root = QDir::cleanPath(folder);
    while (QDir::cleanPath(dir.absolutePath()) != root && dir.absolutePath().startsWith(root + u'/') &&
           dir.isEmpty()) {
        const QString name = dir.dirName();
        if (!dir.cdUp() || !dir.rmdir(name)) break;
    }
}

}  // namespace

StorageService::StorageService(ServerContext& context) : context_(context) {}

bool StorageService::isValidKey(const QString& key) {
    if (key.isEmpty() || key.size() > 1024 || key.startsWith(u'/')) return false;
    for (const QChar ch : key)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || ch == u'\\') return false;
    for (const QStringView segment : QStringView(key).split(u'/'))
        if (segment.isEmpty() || segment == u"." || segment == u"..") return false;
    return true;
}

std::optional<QString> StorageService::resolvePath(const QString& bucketFolder, const QString& key) {
    if (!isValidKey(key)) return std::nullopt;
    const QString folder = QDir::cleanPath(bucketFolder);
    const QString full = QDir::cleanPath(folder + u'/' + key);
    if (!full.startsWith(folder + u'/')) return std::nullopt;
    return full;
}

QString StorageService::bucketFolder(const QString& bucket) const {
    return QDir::cleanPath(context_.config.dataDir + u"/storage/"_s + bucket);
}

std::optional<StorageService::Bucket> StorageService::findBucket(const QString& bucket) {
    if (bucket.isEmpty() || !isValidKey(bucket)) return std::nullopt;
    const SqlResult r =
        context_.database.exec(u"select public, file_size_limit from storage.buckets where id = $1"_s, {bucket});
    if (r.rowCount() == 0) return std::nullopt;
    Bucket out;
    out.isPublic = r.text(0, 0) == u"t"_s;
    if (!r.isNull(0, 1)) out.sizeLimit = std::min(out.sizeLimit, r.text(0, 1).toLongLong());
    return out;
}

std::optional<bool> StorageService::bucketIsPublic(const QString& bucket) {
    const auto found = findBucket(bucket);
    if (!found) return std::nullopt;
    return found->isPublic;
}

BodyLimit StorageService::bodyLimit(const HttpRequest& head) const {
    const QString prefix = pathPrefix() + u"/object/"_s;
    if ((head.method != "POST" && head.method != "PUT") || !head.path.startsWith(prefix)) return {};
    const QString rest = head.path.mid(prefix.size());
    if (rest.startsWith(u"sign/"_s) || rest.startsWith(u"list/"_s) || rest == u"copy"_s) return {};
    return {kMaxUploadBytes, true};
}

HttpResponse StorageService::refusal(int status, const QString& code, const QString& message) const {
    if (status == 413)
        return storageError(413, u"Payload too large"_s, u"The object exceeded the maximum allowed size"_s);
    return storageError(status, code, message);
}

QString StorageService::signedUrl(const QString& bucket, const QString& key, qint64 expiresIn) const {
    const qint64 now = context_.jwt.now();
    const QString token = context_.jwt.sign(QJsonObject{
        {u"url"_s, bucket + u'/' + key}, {u"iat"_s, double(now)}, {u"exp"_s, double(now + expiresIn)}});
    QStringList segments;
    for (const QString& segment : (bucket + u'/' + key).split(u'/'))
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return u"/object/sign/"_s + segments.join(u'/') + u"?token="_s + token;
}

HttpResponse StorageService::handle(const HttpRequest& request) {
    const QString path = request.path.mid(pathPrefix().size());
    if (!path.startsWith(u"/object/"_s)) return storageError(404, u"not_found"_s, u"Route not found"_s);
    const QString rest = path.mid(int(qstrlen("/object/")));
    const QByteArray method = request.method == "HEAD" ? QByteArray("GET") : request.method;
    try {
        // Public objects and signed addresses need no token.
        if (method == "GET" && rest.startsWith(u"public/"_s)) {
            const auto [bucket, key] = splitBucket(rest.mid(7));
            return download(nullptr, bucket, key);
        }
        if (method == "GET" && rest.startsWith(u"sign/"_s)) {
            const auto [bucket, key] = splitBucket(rest.mid(5));
            return fromSignedUrl(request, bucket, key);
        }

        const auto verified = requestRole(context_.jwt, request);
        if (const auto* error = std::get_if<QString>(&verified))
            return storageError(400, u"InvalidJWT"_s, *error);
        const RequestRole& role = std::get<RequestRole>(verified);

        if (method == "POST" && rest.startsWith(u"sign/"_s)) {
            const auto [bucket, key] = splitBucket(rest.mid(5));
            return key.isEmpty() ? signMany(request, role, bucket) : sign(request, role, bucket, key);
        }
        if (method == "GET" && rest.startsWith(u"authenticated/"_s)) {
            const auto [bucket, key] = splitBucket(rest.mid(14));
            return download(&role, bucket, key);
        }
        if (method == "POST" && rest == u"copy"_s) return copy(request, role);
        if (method == "POST" && rest.startsWith(u"list/"_s)) return list(request, role, rest.mid(5));

        const auto [bucket, key] = splitBucket(rest);
        if (method == "POST" || method == "PUT") return upload(request, role, bucket, key, method == "PUT");
        if (method == "GET") return download(&role, bucket, key);
        if (method == "DELETE") return removeMany(request, role, bucket + (key.isEmpty() ? QString() : u'/' + key));
        return storageError(405, u"method_not_allowed"_s, u"Method not allowed"_s);
    } catch (const SqlError& e) {
        return fromSqlError(e);
    } catch (const std::runtime_error&) {
        return storageError(500, u"internal"_s, u"Could not store the object"_s);
    }
}

HttpResponse StorageService::upload(const HttpRequest& request, const RequestRole& role, const QString& bucket,
                                    const QString& key, bool update) {
    const auto found = findBucket(bucket);
    if (!found) return bucketNotFound();
    const auto file = resolvePath(bucketFolder(bucket), key);
    if (!file) return invalidKey(key);
    const BodyView view(request);
    const auto body = uploadBody(request, view.bytes());
    if (!body) return storageError(400, u"InvalidRequest"_s, u"The upload carries no file"_s);
    if (body->length > found->sizeLimit) return refusal(413, {}, {});
    const QByteArrayView content(view.bytes().constData() + body->offset, body->length);
    const bool upsert = request.header("x-upsert").toLower() == "true";

    const QJsonObject metadata{
        {u"eTag"_s, u"\"%1\""_s.arg(QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()))},
        {u"size"_s, double(content.size())},
        {u"mimetype"_s, QString::fromUtf8(body->contentType)},
        {u"cacheControl"_s, normalisedCacheControl(body->cacheControl)},
        {u"lastModified"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {u"contentLength"_s, double(content.size())},
        {u"httpStatusCode"_s, 200},
    };
    // A streamed body that is the object itself moves into place; anything else is written.
    const bool wholeFile = !request.bodyFile.isEmpty() && body->offset == 0 && body->length == view.bytes().size();
    const QString sql =
        update ? u"update storage.objects set metadata = $3::jsonb, updated_at = now() "
                 u"where bucket_id = $1 and name = $2 returning id"_s
        : upsert ? u"insert into storage.objects (bucket_id, name, metadata) values ($1, $2, $3::jsonb) "
                   u"on conflict (bucket_id, name) do update set metadata = excluded.metadata, "
                   u"owner = excluded.owner, updated_at = now() returning id"_s
                 : u"insert into storage.objects (bucket_id, name, metadata) values ($1, $2, $3::jsonb) returning id"_s;
    const std::optional<QString> id = context_.database.transactionAs(role, [&](Database& db) -> std::optional<QString> {
        const SqlResult r = db.exec(sql, {bucket, key, compact(metadata)});
        if (r.rowCount() == 0) return std::nullopt;
        // Written before the commit: a failed write undoes the metadata too.
        if (wholeFile)
            moveFile(view.path(), *file);
        else
            writeFile(*file, content);
        return r.text(0, 0);
    });
    if (!id) return notFound();
    return HttpResponse::json(200, QJsonObject{{u"Key"_s, bucket + u'/' + key}, {u"Id"_s, *id}});
}

HttpResponse StorageService::download(const RequestRole* role, const QString& bucket, const QString& key) {
    const auto isPublic = bucketIsPublic(bucket);
    if (!isPublic || (!role && !*isPublic)) return bucketNotFound();
    const auto file = resolvePath(bucketFolder(bucket), key);
    if (!file) return invalidKey(key);
    const QString sql = u"select metadata::text from storage.objects where bucket_id = $1 and name = $2"_s;
    const SqlResult r = role ? context_.database.transactionAs(*role, [&](Database& db) { return db.exec(sql, {bucket, key}); })
                             : context_.database.exec(sql, {bucket, key});
    if (r.rowCount() == 0) return notFound();
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly)) return notFound();
    const QJsonObject metadata = jsonObjectFrom(r.value(0, 0));
    HttpResponse response;
    response.status = 200;
    response.body = f.readAll();
    response.withHeader("Content-Type", metadata.value(u"mimetype"_s).toString(u"application/octet-stream"_s).toUtf8());
    response.withHeader("Cache-Control", metadata.value(u"cacheControl"_s).toString(u"no-cache"_s).toUtf8());
    response.withHeader("ETag", metadata.value(u"eTag"_s).toString().toUtf8());
    return response;
}

HttpResponse StorageService::sign(const HttpRequest& request, const RequestRole& role, const QString& bucket,
                                  const QString& key) {
    if (!bucketIsPublic(bucket)) return bucketNotFound();
    if (!isValidKey(key)) return invalidKey(key);
    const auto lifetime = signLifetime(jsonBody(request));
    if (const auto* refusal = std::get_if<HttpResponse>(&lifetime)) return *refusal;
    const qint64 expiresIn = std::get<qint64>(lifetime);
    const SqlResult r = context_.database.transactionAs(role, [&](Database& db) {
        return db.exec(u"select 1 from storage.objects where bucket_id = $1 and name = $2"_s, {bucket, key});
    });
    if (r.rowCount() == 0) return notFound();
    return HttpResponse::json(200, QJsonObject{{u"signedURL"_s, signedUrl(bucket, key, expiresIn)}});
}

HttpResponse StorageService::signMany(const HttpRequest& request, const RequestRole& role, const QString& bucket) {
    if (!bucketIsPublic(bucket)) return bucketNotFound();
    const auto body = jsonBody(request);
    const auto lifetime = signLifetime(body);
    if (const auto* refusal = std::get_if<HttpResponse>(&lifetime)) return *refusal;
    const qint64 expiresIn = std::get<qint64>(lifetime);
    const QJsonArray paths = body->value(u"paths"_s).toArray();
    const SqlResult visible = context_.database.transactionAs(role, [&](Database& db) {
        return db.exec(u"select name from storage.objects where bucket_id = $1 "
                       u"and name in (select jsonb_array_elements_text($2::jsonb))"_s,
                       {bucket, compact(paths)});
    });
    QSet<QString> names;
    for (int i = 0; i < visible.rowCount(); ++i) names.insert(visible.text(i, 0));
    QJsonArray out;
    for (const QJsonValue& value : paths) {
        const QString key = value.toString();
        const bool ok = isValidKey(key) && names.contains(key);
        out.append(QJsonObject{
            {u"path"_s, key},
            {u"signedURL"_s, ok ? QJsonValue(signedUrl(bucket, key, expiresIn)) : QJsonValue()},
            {u"error"_s, ok ? QJsonValue() : QJsonValue(u"Either the object does not exist or you do not have access to it"_s)},
        });
    }
    return HttpResponse::json(200, out);
}

HttpResponse StorageService::fromSignedUrl(const HttpRequest& request, const QString& bucket, const QString& key) {
    const QString token = request.query.queryItemValue(u"token"_s, QUrl::FullyDecoded);
    if (token.isEmpty()) return storageError(400, u"InvalidSignature"_s, u"Querystring must have required property 'token'"_s);
    const auto verified = context_.jwt.verify(token);
    if (const auto* error = std::get_if<QString>(&verified)) return storageError(400, u"InvalidJWT"_s, *error);
    if (std::get<QJsonObject>(verified).value(u"url"_s).toString() != bucket + u'/' + key)
        return storageError(400, u"InvalidSignature"_s, u"The url do not match the signature"_s);
    const auto isPublic = bucketIsPublic(bucket);
    if (!isPublic) return bucketNotFound();
    const auto file = resolvePath(bucketFolder(bucket), key);
    if (!file) return invalidKey(key);
    const SqlResult r = context_.database.exec(
        u"select metadata::text from storage.objects where bucket_id = $1 and name = $2"_s, {bucket, key});
    if (r.rowCount() == 0) return notFound();
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly)) return notFound();
    const QJsonObject metadata = jsonObjectFrom(r.value(0, 0));
    HttpResponse response;
    response.body = f.readAll();
    response.withHeader("Content-Type", metadata.value(u"mimetype"_s).toString(u"application/octet-stream"_s).toUtf8());
    response.withHeader("Cache-Control", metadata.value(u"cacheControl"_s).toString(u"no-cache"_s).toUtf8());
    return response;
}

HttpResponse StorageService::copy(const HttpRequest& request, const RequestRole& role) {
    const auto body = jsonBody(request);
    if (!body) return storageError(400, u"InvalidRequest"_s, u"Body must be a JSON object"_s);
    const QString bucket = body->value(u"bucketId"_s).toString();
    const QString destinationBucket = body->value(u"destinationBucket"_s).toString(bucket);
    const QString sourceKey = body->value(u"sourceKey"_s).toString();
    const QString destinationKey = body->value(u"destinationKey"_s).toString();
    if (!bucketIsPublic(bucket) || !bucketIsPublic(destinationBucket)) return bucketNotFound();
    const auto source = resolvePath(bucketFolder(bucket), sourceKey);
    if (!source) return invalidKey(sourceKey);
    const auto destination = resolvePath(bucketFolder(destinationBucket), destinationKey);
    if (!destination) return invalidKey(destinationKey);

    const bool copied = context_.database.transactionAs(role, [&](Database& db) {
        const SqlResult r = db.exec(uR"(
insert into storage.objects (bucket_id, name, metadata)
select $3, $4, metadata from storage.objects where bucket_id = $1 and name = $2
returning id)"_s,
                                    {bucket, sourceKey, destinationBucket, destinationKey});
        if (r.rowCount() == 0) return false;
        QFile in(*source);
        if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("object file missing");
        writeFile(*destination, in.readAll());
        return true;
    });
    if (!copied) return notFound();
    return HttpResponse::json(200, QJsonObject{{u"Key"_s, destinationBucket + u'/' + destinationKey}});
}

HttpResponse StorageService::removeMany(const HttpRequest& request, const RequestRole& role, const QString& target) {
    // Plain names, not a structured binding: clang 15 (the fuzz build) cannot capture one in the
    // transaction's lambda below.
    const auto split = splitBucket(target);
    const QString& bucket = split.first;
    const QString& singleKey = split.second;
    if (!bucketIsPublic(bucket)) return bucketNotFound();
    QJsonArray keys;
    if (!singleKey.isEmpty()) {
        if (!isValidKey(singleKey)) return invalidKey(singleKey);
        keys.append(singleKey);
    } else {
        const auto body = jsonBody(request);
        if (!body || !body->value(u"prefixes"_s).isArray())
            return storageError(400, u"InvalidRequest"_s, u"Body must have required property 'prefixes'"_s);
        keys = body->value(u"prefixes"_s).toArray();
    }
    const SqlResult removed = context_.database.transactionAs(role, [&](Database& db) {
        return db.exec(uR"(
delete from storage.objects
where bucket_id = $1 and name in (select jsonb_array_elements_text($2::jsonb))
returning name, json_build_object('name', name, 'id', id, 'bucket_id', bucket_id, 'owner', owner,
  'metadata', metadata, 'created_at', created_at, 'updated_at', updated_at,
  'last_accessed_at', last_accessed_at)::text)"_s,
                       {bucket, compact(keys)});
    });
    const QString folder = bucketFolder(bucket);
    QJsonArray out;
    for (int i = 0; i < removed.rowCount(); ++i) {
        if (const auto file = resolvePath(folder, removed.text(i, 0))) removeFile(folder, *file);
        out.append(jsonObjectFrom(removed.value(i, 1)));
    }
    if (!singleKey.isEmpty())
        return out.isEmpty() ? notFound() : HttpResponse::json(200, QJsonObject{{u"message"_s, u"Successfully deleted"_s}});
    return HttpResponse::json(200, out);
}

HttpResponse StorageService::list(const HttpRequest& request, const RequestRole& role, const QString& bucket) {
    if (!bucketIsPublic(bucket)) return bucketNotFound();
    const auto body = jsonBody(request);
    if (!body) return storageError(400, u"InvalidRequest"_s, u"Body must be a JSON object"_s);
    QString prefix = body->value(u"prefix"_s).toString();
    while (prefix.startsWith(u'/')) prefix.remove(0, 1);
    while (prefix.endsWith(u'/')) prefix.chop(1);
    if (!prefix.isEmpty()) prefix += u'/';
    const qint64 limit = qint64(body->value(u"limit"_s).toDouble(100));
    const qint64 offset = qint64(body->value(u"offset"_s).toDouble(0));
    const QString search = body->value(u"search"_s).toString();
    const QJsonObject sortBy = body->value(u"sortBy"_s).toObject();
    QString sortColumn = sortBy.value(u"column"_s).toString(u"name"_s);
    if (sortColumn != u"created_at"_s && sortColumn != u"updated_at"_s && sortColumn != u"last_accessed_at"_s)
        sortColumn = u"name"_s;
    const bool descending = sortBy.value(u"order"_s).toString().compare(u"desc"_s, Qt::CaseInsensitive) == 0;

    const SqlResult r = context_.database.transactionAs(role, [&](Database& db) {
        return db.exec(uR"(
select name, json_build_object('name', name, 'id', id, 'metadata', metadata, 'created_at', created_at,
  'updated_at', updated_at, 'last_accessed_at', last_accessed_at)::text
from storage.objects where bucket_id = $1 and left(name, length($2)) = $2 order by name)"_s,
                       {bucket, prefix});
    });
    QList<QJsonObject> entries;
    QSet<QString> folders;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString child = r.text(i, 0).mid(prefix.size());
        const qsizetype slash = child.indexOf(u'/');
        const QString name = slash < 0 ? child : child.left(slash);
        if (!search.isEmpty() && !name.startsWith(search, Qt::CaseInsensitive)) continue;
        if (slash >= 0) {
            if (folders.contains(name)) continue;
            folders.insert(name);
            entries.append(QJsonObject{{u"name"_s, name}, {u"id"_s, QJsonValue()}, {u"updated_at"_s, QJsonValue()},
                                       {u"created_at"_s, QJsonValue()}, {u"last_accessed_at"_s, QJsonValue()},
                                       {u"metadata"_s, QJsonValue()}});
        } else {
            QJsonObject entry = jsonObjectFrom(r.value(i, 1));
            entry.insert(u"name"_s, name);
            entries.append(entry);
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const QJsonObject& a, const QJsonObject& b) {
        const QString x = a.value(sortColumn).toString(), y = b.value(sortColumn).toString();
        return descending ? y < x : x < y;
    });
    QJsonArray out;
    for (qint64 i = std::max<qint64>(0, offset); i < entries.size() && out.size() < limit; ++i) out.append(entries.at(i));
    return HttpResponse::json(200, out);
}

}  // namespace velmora::devserver
