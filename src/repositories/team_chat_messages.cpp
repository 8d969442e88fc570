// Team chat, part two: reading messages (a room's pages, counts, searches, waiting messages,
// arrivals, threads, last messages). Rooms and edits are in team_chat_repository.cpp.
#include <QJsonObject>

#include <algorithm>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/async.h"
#include "foundation/backend_date.h"
#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"
#include "repositories/team_chat_repository.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kMessages = u"team_chat_messages"_s;
const QString kCreatedAt = u"created_at"_s;
const QString kDeletedAt = u"deleted_at"_s;
const QString kThreadRoot = u"thread_root_id"_s;

// Every shown message (not deleted) with the full column list.
PostgrestBuilder shownMessages(const SupabaseClient& client) {
    return client.from(kMessages).select(SupabaseTeamChatRepository::messageColumns()).is(kDeletedAt, nullptr);
}

// The shown messages of one room's main conversation.
PostgrestBuilder mainConversation(const SupabaseClient& client, const QUuid& channelId) {
    return shownMessages(client).eq(u"channel_id"_s, channelId).is(kThreadRoot, nullptr);
}

// The count-only read of others' shown messages in a room, after the read mark when there is one.
PostgrestBuilder othersMessagesCount(const SupabaseClient& client, const QUuid& channelId, const QUuid& userId) {
    PostgrestBuilder query = client.from(kMessages).select(u"id");
    query.eq(u"channel_id"_s, channelId).neq(u"author_id"_s, userId).is(kDeletedAt, nullptr);
    return query;
}

QCoro::Task<qint64> exactCount(PostgrestBuilder query, std::optional<QDateTime> since) {
    if (since) query.gt(kCreatedAt, *since);
    const PostgrestResponse response = co_await query.count(PostgrestBuilder::Count::exact).head().execute();
    co_return response.count.value_or(0);
}

// The row of joinedThreads' two reads.
struct ThreadRow {
    QUuid id;
    std::optional<QUuid> thread_root_id;
    static ThreadRow fromJson(const JsonIn& in) {
        return {.id = in.required<QUuid>("id"_L1), .thread_root_id = in.optional<QUuid>("thread_root_id"_L1)};
    }
};

}  // namespace

QString SupabaseTeamChatRepository::likePatternEscape(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\\', u"\\\\"_s);
    escaped.replace(u'%', u"\\%"_s);
    escaped.replace(u'_', u"\\_"_s);
    return u'*' + escaped + u'*';
}

QCoro::Task<QList<TeamMessage>> SupabaseTeamChatRepository::latestMessages(QUuid channelId) {
    QList<TeamMessage> newestFirst = co_await decodeReply<QList<TeamMessage>>(
        mainConversation(client_, channelId).order(kCreatedAt, false, false).limit(200));
    std::reverse(newestFirst.begin(), newestFirst.end());
    co_return newestFirst;
}

QCoro::Task<QList<TeamMessage>> SupabaseTeamChatRepository::messagesBetween(QUuid channelId, QDateTime from, QDateTime to,
                                                                            qint64 limit) {
    return decodeReply<QList<TeamMessage>>(
        mainConversation(client_, channelId)
            .gte(kCreatedAt, from)
            .lt(kCreatedAt, to)
            .order(kCreatedAt, true, false)
            .limit(limit));
}

QCoro::Task<qint64> SupabaseTeamChatRepository::unreadCount(QUuid channelId, QUuid userId, std::optional<QDateTime> since) {
    try {
        PostgrestBuilder query = othersMessagesCount(client_, channelId, userId);
        // AI answers still being written are not news yet.
        query.or_(u"ai_status.is.null,ai_status.neq.thinking"_s);
        co_return co_await exactCount(std::move(query), since);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<qint64> SupabaseTeamChatRepository::mentionCount(QUuid channelId, QUuid userId, std::optional<QDateTime> since) {
    try {
        PostgrestBuilder query = othersMessagesCount(client_, channelId, userId);
        query.cs(u"mentions"_s, {FilterValue(userId)});
        co_return co_await exactCount(std::move(query), since);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<TeamMessage>> SupabaseTeamChatRepository::searchMessages(QString text, QList<QUuid> channelIds) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || channelIds.isEmpty()) co_return QList<TeamMessage>();
    co_return co_await decodeReply<QList<TeamMessage>>(
        shownMessages(client_)
            .in(u"channel_id"_s, uuidFilterValues(channelIds))
            .ilike(u"body"_s, likePatternEscape(trimmed))
            .order(kCreatedAt, false, false)
            .limit(40));
}

QCoro::Task<TeamRoomSearchLists> SupabaseTeamChatRepository::searchRoom(QUuid channelId, QString text) {
    const QString trimmed = text.trimmed();
    const SupabaseClient& client = client_;
    auto roomMessages = [&client, channelId] { return shownMessages(client).eq(u"channel_id"_s, channelId); };
    TeamRoomSearchLists found;
    CancellableTask readMatches = [&](CancellationToken cancel) -> QCoro::Task<void> {
        if (trimmed.isEmpty()) co_return;
        found.matches = co_await roomMessages()
                            .ilike(u"body"_s, likePatternEscape(trimmed))
                            .order(kCreatedAt, false, false)
                            .limit(100)
                            .decode<QList<TeamMessage>>(cancel);
    };
    CancellableTask readFiles = [&](CancellationToken cancel) -> QCoro::Task<void> {
        found.files = co_await roomMessages()
                          .neq(u"attachments"_s, u"[]"_s)
                          .order(kCreatedAt, false, false)
                          .limit(300)
                          .decode<QList<TeamMessage>>(cancel);
    };
    CancellableTask readLinks = [&](CancellationToken cancel) -> QCoro::Task<void> {
        found.links = co_await roomMessages()
                          .or_(u"body.ilike.*://*,body.ilike.*www.*"_s)
                          .order(kCreatedAt, false, false)
                          .limit(300)
                          .decode<QList<TeamMessage>>(cancel);
    };
    // Nested so a failure is judged in the order matches, files, links, whichever came first.
    CancellableTask readFilesThenLinks = [&](CancellationToken cancel) -> QCoro::Task<void> {
        co_await runSideBySide(std::move(readFiles), std::move(readLinks), cancel);
    };
    try {
        co_await runSideBySide(std::move(readMatches), std::move(readFilesThenLinks));
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return found;
}

QCoro::Task<QList<TeamMessage>> SupabaseTeamChatRepository::fileMessages(QList<QUuid> channelIds) {
    if (channelIds.isEmpty()) co_return QList<TeamMessage>();
    co_return co_await decodeReply<QList<TeamMessage>>(
        shownMessages(client_)
            .in(u"channel_id"_s, uuidFilterValues(channelIds))
            .neq(u"attachments"_s, u"[]"_s)
            .order(kCreatedAt, false, false)
            .limit(300));
}

QCoro::Task<QList<TeamPresence>> SupabaseTeamChatRepository::presenceNow() {
    return decodeReply<QList<TeamPresence>>(client_.from(u"presence_now"_s).select(u"user_id, state, until, task_id"));
}

QCoro::Task<TeamMessage> SupabaseTeamChatRepository::rescheduleMessage(QUuid messageId, QDateTime sendAt) {
    const QJsonObject params{{u"p_message"_s, uuidUpper(messageId)}, {u"p_send_at"_s, formatBackendDateMillis(sendAt)}};
    return decodeReply<TeamMessage>(client_.rpc(u"team_chat_reschedule"_s, params));
}

QCoro::Task<TeamMessage> SupabaseTeamChatRepository::sendMessageNow(QUuid messageId) {
    const QJsonObject params{{u"p_message"_s, uuidUpper(messageId)}};
    return decodeReply<TeamMessage>(client_.rpc(u"team_chat_send_now"_s, params));
}

QCoro::Task<QList<TeamMessage>> SupabaseTeamChatRepository::waitingMessages(QUuid authorId) {
    return decodeReply<QList<TeamMessage>>(
        client_.from(kMessages)
            .select(messageColumns())
            .eq(u"author_id"_s, authorId)
            .eq(u"scheduled"_s, true)
            .is(u"released_at"_s, nullptr)
            .is(u"held_for"_s, nullptr)
            .is(kDeletedAt, nullptr)
            .gt(u"deliver_at"_s, Clock::system().now())
            .order(u"deliver_at"_s, true, false)
            .limit(100));
}

QCoro::Task<QList<TeamMessage>> SupabaseTeamChatRepository::arrivals(QList<QUuid> roomIds, QDateTime since, QUuid excludedAuthor) {
    if (roomIds.isEmpty()) co_return QList<TeamMessage>();
    // Created, delivered later or released from a hold after `since`. The moment goes in as
    // written: its characters need no quoting in the group.
    const QString moment = formatBackendDateMillis(since);
    const QString arrived = u"created_at.gt."_s + moment + u",deliver_at.gt."_s + moment + u",released_at.gt."_s + moment;
    co_return co_await decodeReply<QList<TeamMessage>>(
        client_.from(kMessages)
            .select(messageColumns())
            .in(u"channel_id"_s, uuidFilterValues(roomIds))
            .neq(u"author_id"_s, excludedAuthor)
            .is(kDeletedAt, nullptr)
            .or_(arrived)
            .order(kCreatedAt, true, false)
            .limit(40));
}

QCoro::Task<QSet<QUuid>> SupabaseTeamChatRepository::joinedThreads(QList<QUuid> threadRootIds, QUuid userId) {
    if (threadRootIds.isEmpty()) co_return QSet<QUuid>();
    const QList<FilterValue> roots = uuidFilterValues(threadRootIds);
    const SupabaseClient& client = client_;
    QList<ThreadRow> written;
    QList<ThreadRow> replied;
    CancellableTask readWritten = [&](CancellationToken cancel) -> QCoro::Task<void> {
        written = co_await client.from(kMessages)
                      .select(u"id, thread_root_id")
                      .in(u"id"_s, roots)
                      .eq(u"author_id"_s, userId)
                      .decode<QList<ThreadRow>>(cancel);
    };
    CancellableTask readReplied = [&](CancellationToken cancel) -> QCoro::Task<void> {
        replied = co_await client.from(kMessages)
                      .select(u"id, thread_root_id")
                      .in(kThreadRoot, roots)
                      .eq(u"author_id"_s, userId)
                      .is(kDeletedAt, nullptr)
                      .limit(200)
                      .decode<QList<ThreadRow>>(cancel);
    };
    try {
        co_await runSideBySide(std::move(readWritten), std::move(readReplied));
    } catch (...) {
        throw AppError::fromCurrent();
    }
    QSet<QUuid> joined;
    for (const ThreadRow& row : written) joined.insert(row.id);
    for (const ThreadRow& row : replied)
        if (row.thread_root_id) joined.insert(*row.thread_root_id);
    co_return joined;
}

QCoro::Task<QList<TeamMessage>> SupabaseTeamChatRepository::messagesWithIds(QList<QUuid> messageIds) {
    if (messageIds.isEmpty()) co_return QList<TeamMessage>();
    co_return co_await decodeReply<QList<TeamMessage>>(shownMessages(client_).in(u"id"_s, uuidFilterValues(messageIds)));
}

QCoro::Task<QList<TeamMessage>> SupabaseTeamChatRepository::repliesInThread(QUuid threadRootId) {
    return decodeReply<QList<TeamMessage>>(
        shownMessages(client_)
            .eq(kThreadRoot, threadRootId)
            .order(kCreatedAt, true, false)
            .limit(500));
}

QCoro::Task<QList<TeamMessage>> SupabaseTeamChatRepository::threadRepliesInRoom(QUuid channelId) {
    return decodeReply<QList<TeamMessage>>(
        client_.from(kMessages)
            .select(threadReplyColumns())
            .eq(u"channel_id"_s, channelId)
            .not_(kThreadRoot, u"is"_s, nullptr)
            .is(kDeletedAt, nullptr)
            .limit(1000));
}

QCoro::Task<QList<TeamLastMessage>> SupabaseTeamChatRepository::lastMessagePerRoom(QList<QUuid> roomIds) {
    if (roomIds.isEmpty()) co_return QList<TeamLastMessage>();
    const QJsonObject params{{u"p_channels"_s, idTexts(roomIds)}};
    co_return co_await decodeReply<QList<TeamLastMessage>>(client_.rpc(u"team_chat_last_messages"_s, params));
}

}  // namespace velmora
