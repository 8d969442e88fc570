#include "repositories/repository_support.h"

#include <QStringDecoder>
#include <QStringList>

#include <cctype>

#include "backend/auth_client.h"
#include "backend/app_error.h"
#include "backend/auth_error.h"
#include <atomic>

#include "backend/supabase_client.h"
#include "foundation/notification_center.h"
#include "foundation/uuid_text.h"
#include "stores/local_writes.h"

namespace velmora {

QList<FilterValue> uuidFilterValues(const QList<QUuid>& ids) {
    QList<FilterValue> values;
    values.reserve(ids.size());
    for (const QUuid& id : ids) values.append(FilterValue(id));
    return values;
}

QList<FilterValue> stringFilterValues(const QList<QString>& texts) {
    QList<FilterValue> values;
    values.reserve(texts.size());
    for (const QString& text : texts) values.append(FilterValue(text));
    return values;
}

QJsonArray idTexts(const QList<QUuid>& ids) {
    QJsonArray texts;
    for (const QUuid& id : ids) texts.append(uuidUpper(id));
    return texts;
}

QJsonValue idTextOrNull(const std::optional<QUuid>& id) {
    return id ? QJsonValue(uuidUpper(*id)) : QJsonValue(QJsonValue::Null);
}

void postTaskChanged(const QUuid& taskId) {
    NotificationCenter::defaultCenter().post(notifications::velmoraTaskChanged, QVariant::fromValue(taskId));
}

void countLocalWrite() { LocalWrites::shared().countChange(); }

QJsonObject actionBody(const QString& action, const QString& idKey, const QUuid& id) {
    QJsonObject body{{QStringLiteral("action"), action}};
    if (!idKey.isEmpty()) body.insert(idKey, uuidUpper(id));
    return body;
}

QJsonObject setEnabledBody(bool enabled, const QUuid& connectionId) {
    QJsonObject body = actionBody(QStringLiteral("set-enabled"), QStringLiteral("connection_id"), connectionId);
    body.insert(QStringLiteral("enabled"), enabled);
    return body;
}

namespace {

// The text with every %XX decoded, or none when an escape is malformed or the bytes are not
// UTF-8.
std::optional<QString> percentDecoded(const QString& text) {
    const QByteArray raw = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes += raw[i];
            continue;
        }
        if (i + 2 >= raw.size() || !isxdigit(uchar(raw[i + 1])) || !isxdigit(uchar(raw[i + 2]))) return std::nullopt;
        bytes += char(QByteArray(raw.constData() + i + 1, 2).toInt(nullptr, 16));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return decoded;
}

}  // namespace

std::optional<QString> attachmentObjectPath(const QString& fileUrl) {
    const qsizetype at = fileUrl.indexOf(publicAttachmentsPrefix);
    if (at < 0) return std::nullopt;
    const QStringList pieces = fileUrl.mid(at + publicAttachmentsPrefix.size()).split(u'?', Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return std::nullopt;
    return percentDecoded(pieces.first()).value_or(pieces.first());
}

QCoro::Task<void> deleteRows(const SupabaseClient& client, QString table, QString column, QUuid id) {
    co_await client.from(table).delete_().eq(column, id).returning(PostgrestBuilder::Returning::representation).execute();
}

QCoro::Task<std::optional<QUuid>> signedInUserId(SupabaseClient& client) {
    std::optional<QUuid> id;
    try {
        const AuthSession session = co_await client.auth().session();
        id = session.user.id;
    } catch (const AuthError& e) {
        if (e.kind() != AuthError::Kind::sessionMissing) throw;
    }
    co_return id;
}

QCoro::Task<QJsonValue> rpcValue(PostgrestBuilder call) {
    const PostgrestResponse response = co_await call.execute();
    co_return response.json();
}

QCoro::Task<void> callProcedure(const SupabaseClient& client, QString name, QJsonObject params) {
    try {
        co_await client.rpc(name, params).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

namespace {
std::atomic<int> backgroundRunning{0};

QCoro::Task<void> dropFailure(QCoro::Task<void> task) {
    struct Running {
        Running() { ++backgroundRunning; }
        ~Running() { --backgroundRunning; }
    } running;
    try {
        co_await std::move(task);
    } catch (...) {
    }
}
}  // namespace

void runInBackground(QCoro::Task<void>&& task) { dropFailure(std::move(task)); }

int backgroundTasksRunning() { return backgroundRunning.load(); }

}  // namespace velmora
