// Team chat, part three: chat files ("team-chat-files") and room sounds ("team-chat-sounds").
// Rooms are in team_chat_repository.cpp.
#include <QJsonObject>
#include <QSet>

#include "backend/app_error.h"
#include "backend/storage_client.h"
#include "backend/supabase_client.h"
#include "foundation/async.h"
#include "foundation/uuid_source.h"
#include "foundation/uuid_text.h"
#include "models/text_folding.h"
#include "repositories/repository_support.h"
#include "repositories/team_chat_repository.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmora {

namespace {

const QString kFiles = u"team-chat-files"_s;
const QString kSounds = u"team-chat-sounds"_s;

// Accents folded, then every run of anything but ASCII letters, digits, "_" and "-" becomes one
// "-" (a "--" typed in stays), no "-" at either end.
QString fileNameSlug(const QString& text) {
    const QString folded = withoutDiacritics(text);
    QString slug;
    slug.reserve(folded.size());
    for (const char32_t c : folded.toUcs4()) {
        const bool kept = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_' ||
                          c == U'-';
        if (kept) slug.append(QChar(char16_t(c)));
        else if (!slug.endsWith(u'-')) slug.append(u'-');
    }
    qsizetype start = 0;
    while (start < slug.size() && slug.at(start) == u'-') ++start;
    qsizetype end = slug.size();
    while (end > start && slug.at(end - 1) == u'-') --end;
    return slug.mid(start, end - start);
}

}  // namespace

QString SupabaseTeamChatRepository::storageFileName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const bool hasExtension = dot > 0;
    const QString extension = hasExtension ? fileNameSlug(fileName.mid(dot + 1)).left(15) : QString();
    QString base = fileNameSlug(hasExtension ? fileName.left(dot) : fileName).left(80);
    while (base.endsWith(u'-')) base.chop(1);
    if (base.isEmpty()) base = u"file"_s;
    return extension.isEmpty() ? base : base + u'.' + extension;
}

QCoro::Task<void> SupabaseTeamChatRepository::removeFiles(QStringList paths) {
    if (paths.isEmpty()) co_return;
    try {
        const StorageBucket bucket = client_.storage().from(kFiles);
        co_await bucket.remove(paths);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QHash<QString, QUrl>> SupabaseTeamChatRepository::signedFileURLs(QStringList paths) {
    QHash<QString, QUrl> urls;
    if (paths.isEmpty()) co_return urls;
    const StorageBucket bucket = client_.storage().from(kFiles);
    std::vector<CancellableTask> signings;
    for (const QString& path : QSet<QString>(paths.cbegin(), paths.cend())) {
        signings.push_back([&bucket, &urls, path](CancellationToken cancel) -> QCoro::Task<void> {
            try {
                const QUrl url = co_await bucket.createSignedUrl(path, 3600s, cancel);
                urls.insert(path, url);
            } catch (...) {
                // A path that cannot be signed is only missing from the answer.
            }
        });
    }
    try {
        co_await runConcurrently(std::move(signings));
    } catch (...) {
        // Each signing keeps its own failure; what was signed stands.
    }
    co_return urls;
}

QCoro::Task<QString> SupabaseTeamChatRepository::setRoomSound(QUuid roomId, QByteArray data, QString name) {
    const QString path = uuidLower(roomId) + u'/' + uuidLower(UuidSource::system().next()) + u".caf"_s;
    try {
        const FileOptions options{.cacheControl = u"3600"_s, .contentType = u"audio/x-caf"_s, .upsert = false};
        const StorageBucket bucket = client_.storage().from(kSounds);
        co_await bucket.upload(path, std::move(data), options);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    QJsonObject params{{u"p_channel"_s, uuidUpper(roomId)}, {u"p_path"_s, path}, {u"p_name"_s, name}};
    co_await callProcedure(client_, u"team_chat_set_sound"_s, std::move(params));
    co_return path;
}

QCoro::Task<void> SupabaseTeamChatRepository::clearRoomSound(QUuid roomId) {
    return callProcedure(client_, u"team_chat_set_sound"_s,
                         {{u"p_channel"_s, uuidUpper(roomId)}, {u"p_path"_s, QJsonValue(QJsonValue::Null)}});
}

QCoro::Task<QByteArray> SupabaseTeamChatRepository::downloadSound(QString path) {
    try {
        const StorageBucket bucket = client_.storage().from(kSounds);
        co_return co_await bucket.download(path);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
