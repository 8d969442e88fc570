#pragma once
// Team chat on the backend: rooms, sections and members, messages and their counts and
// searches, waiting messages and arrivals, threads, files and room sounds, calls, pins and
// presence, edits, reactions and read marks, AI answers and the catch-up.
//
// Not a member of the Repositories bundle: its users (the team-chat store, the team call, the
// member page, the capture box) build one over the shared client. Posting a message, creating
// a room, handing messages to AI, linking a call's meeting, booking ten minutes and uploading
// chat files are the team-chat store's own requests.
//
// Ids go out as upper-case UUID text (lower case only inside storage paths and the busy
// check's body); moments as formatBackendDateMillis text (2026-01-31T09:05:00.250Z).
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backend/functions_invoker.h"
#include "models/team_chat_room.h"
#include "models/team_message.h"
#include "models/team_room_find.h"
#include "repositories/ai_chat_stream.h"

namespace velmora {

class SupabaseClient;

// The three lists of a search inside one room, each newest first.
struct TeamRoomSearchLists {
    QList<TeamMessage> matches;  // bodies holding the text (none for a blank text)
    QList<TeamMessage> files;    // messages with attachments
    QList<TeamMessage> links;    // bodies holding an address

    friend bool operator==(const TeamRoomSearchLists&, const TeamRoomSearchLists&) = default;
};

// How an implementation declines the arrival reads (arrivals, joinedThreads); the team-chat
// store then skips its arrival check quietly. The backend implementation never throws it.
class TeamChatArrivalsUnsupported : public std::exception {
public:
    const char* what() const noexcept override { return "team chat arrivals are not supported"; }
};

// Every failure comes back as AppError, except where an operation says otherwise. Lists come
// in the backend's order unless an order is named. Empty id lists send nothing.
class TeamChatRepositoring {
public:
    virtual ~TeamChatRepositoring() = default;

    // ---- rooms, sections and members ----
    // Whether the workspace's team chat is open (opening it when it may be). Never throws:
    // any failure, like a false or null answer, is false.
    virtual QCoro::Task<bool> openWorkspaceRoom(std::optional<QUuid> workspaceId) = 0;
    // The workspace's rooms that are not archived.
    virtual QCoro::Task<QList<TeamChannel>> workspaceChannels(QUuid workspaceId) = 0;
    // Every room not archived that the user may read, in any workspace.
    virtual QCoro::Task<QList<TeamChannel>> allChannels() = 0;
    // Display names: the full name when not empty, else the address; people with neither are
    // missing.
    virtual QCoro::Task<QHash<QUuid, QString>> profileNames(QList<QUuid> ids) = 0;
    virtual QCoro::Task<QList<TeamChannelMember>> userMemberships(QUuid userId) = 0;
    // The direct room of the signed-in user and the other person, made when there is none.
    virtual QCoro::Task<QUuid> openDirect(QUuid workspaceId, QUuid otherUserId) = 0;
    // By position.
    virtual QCoro::Task<QList<TeamChatSection>> workspaceSections(QUuid workspaceId) = 0;
    // Renames the section, or makes a new one when none is given; the section's id.
    virtual QCoro::Task<QUuid> saveSection(QUuid workspaceId, QString name, std::optional<QUuid> sectionId) = 0;
    virtual QCoro::Task<void> deleteSection(QUuid sectionId) = 0;
    virtual QCoro::Task<void> orderSections(QUuid workspaceId, QList<QUuid> sectionIds) = 0;
    // None takes the room out of every section.
    virtual QCoro::Task<void> setSection(QUuid channelId, std::optional<QUuid> sectionId) = 0;
    virtual QCoro::Task<void> addMembers(QUuid channelId, QList<QUuid> userIds) = 0;
    virtual QCoro::Task<void> removeMember(QUuid channelId, QUuid userId) = 0;

    // ---- message queries (deleted messages never come back) ----
    // The newest 200 of the main conversation, oldest first.
    virtual QCoro::Task<QList<TeamMessage>> latestMessages(QUuid channelId) = 0;
    // Main conversation from `from` (included) to `to` (excluded), oldest first.
    virtual QCoro::Task<QList<TeamMessage>> messagesBetween(QUuid channelId, QDateTime from, QDateTime to, qint64 limit) = 0;
    // Others' messages after the read mark (all without one), thread replies included; AI
    // answers still being written do not count.
    virtual QCoro::Task<qint64> unreadCount(QUuid channelId, QUuid userId, std::optional<QDateTime> since) = 0;
    // Others' messages after the read mark that mention the user.
    virtual QCoro::Task<qint64> mentionCount(QUuid channelId, QUuid userId, std::optional<QDateTime> since) = 0;
    // Up to 40 bodies holding the text (any case, % _ \ taken literally), newest first.
    virtual QCoro::Task<QList<TeamMessage>> searchMessages(QString text, QList<QUuid> channelIds) = 0;
    // The three searches run at once; the first failure in the order matches, files, links is
    // thrown, the others cancelled.
    virtual QCoro::Task<TeamRoomSearchLists> searchRoom(QUuid channelId, QString text) = 0;
    // Up to 300 messages with attachments, newest first.
    virtual QCoro::Task<QList<TeamMessage>> fileMessages(QList<QUuid> channelIds) = 0;
    virtual QCoro::Task<QList<TeamPresence>> presenceNow() = 0;
    virtual QCoro::Task<TeamMessage> rescheduleMessage(QUuid messageId, QDateTime sendAt) = 0;
    virtual QCoro::Task<TeamMessage> sendMessageNow(QUuid messageId) = 0;

    // ---- waiting messages, arrivals, threads and files ----
    // The author's scheduled messages still due (not held, not released), earliest first, 100 at most.
    virtual QCoro::Task<QList<TeamMessage>> waitingMessages(QUuid authorId) = 0;
    // Up to 40 messages of others created, delivered or released after `since`, oldest first.
    virtual QCoro::Task<QList<TeamMessage>> arrivals(QList<QUuid> roomIds, QDateTime since, QUuid excludedAuthor) = 0;
    // The roots the user wrote or replied under (a deleted reply does not count).
    virtual QCoro::Task<QSet<QUuid>> joinedThreads(QList<QUuid> threadRootIds, QUuid userId) = 0;
    virtual QCoro::Task<QList<TeamMessage>> messagesWithIds(QList<QUuid> messageIds) = 0;
    // The thread's replies, oldest first, 500 at most; the root is not among them.
    virtual QCoro::Task<QList<TeamMessage>> repliesInThread(QUuid threadRootId) = 0;
    // Every thread reply of the room with the light columns only (no body, files or mentions).
    virtual QCoro::Task<QList<TeamMessage>> threadRepliesInRoom(QUuid channelId) = 0;
    virtual QCoro::Task<QList<TeamLastMessage>> lastMessagePerRoom(QList<QUuid> roomIds) = 0;
    // From the "team-chat-files" bucket.
    virtual QCoro::Task<void> removeFiles(QStringList paths) = 0;
    // One hour addresses, each distinct path signed once. Never throws: a path that could not
    // be signed is missing.
    virtual QCoro::Task<QHash<QString, QUrl>> signedFileURLs(QStringList paths) = 0;
    // Uploads the sound as a new object and sets it on the room; its object path. The object
    // stays when setting it fails.
    virtual QCoro::Task<QString> setRoomSound(QUuid roomId, QByteArray data, QString name) = 0;
    // The old object is left in place.
    virtual QCoro::Task<void> clearRoomSound(QUuid roomId) = 0;

    // ---- calls, pins and presence ----
    virtual QCoro::Task<TeamCall> startCall(QUuid roomId, bool urgent) = 0;
    virtual QCoro::Task<QList<TeamCall>> startGroupCall(QUuid roomId) = 0;
    // What keeps the room's other person busy. The function's "error" text (empty too) is
    // thrown as AppError::server; a refused call with one too.
    virtual QCoro::Task<CallBusy> busyState(QUuid roomId) = 0;
    // `answer`: "accept", "later" or "decline".
    virtual QCoro::Task<TeamCall> answerCall(QUuid callId, QString answer) = 0;
    virtual QCoro::Task<TeamCall> markCallOver(QUuid callId) = 0;
    // `status`: "cancelled" or "missed".
    virtual QCoro::Task<TeamCall> endCall(QUuid callId, QString status) = 0;
    // Calls of the last 32 minutes, newest first, 40 at most.
    virtual QCoro::Task<QList<TeamCall>> recentCalls() = 0;
    virtual QCoro::Task<void> noteCallRecording(QUuid callId, QUuid recordingId) = 0;
    // Newest pin first.
    virtual QCoro::Task<QList<TeamPin>> pins(QUuid roomId) = 0;
    virtual QCoro::Task<bool> togglePin(QUuid messageId) = 0;
    // "all", "mentions", "none", or none for the default.
    virtual QCoro::Task<void> setNotify(QUuid roomId, std::optional<QString> notify) = 0;
    virtual QCoro::Task<void> markDeviceSeen(QString device) = 0;
    // Urgent messages the user may still send today.
    virtual QCoro::Task<qint64> urgentLeft() = 0;

    // ---- edits, reactions and read marks ----
    virtual QCoro::Task<TeamMessage> editMessage(QUuid messageId, QString body) = 0;
    virtual QCoro::Task<void> deleteMessage(QUuid messageId) = 0;
    // The new task's id.
    virtual QCoro::Task<QUuid> messagesToTask(QList<QUuid> messageIds, QString title) = 0;
    // The new knowledge entry's id.
    virtual QCoro::Task<QUuid> messagesToKnowledge(QList<QUuid> messageIds, QString title, QString type) = 0;
    virtual QCoro::Task<void> markRead(QUuid roomId) = 0;
    virtual QCoro::Task<void> markUnread(QUuid messageId) = 0;
    // Oldest first.
    virtual QCoro::Task<QList<TeamReaction>> roomReactions(QUuid roomId) = 0;
    // Adds the reaction, or takes it away when the user had it; the backend's boolean.
    virtual QCoro::Task<bool> react(QUuid messageId, QString emoji) = 0;
    virtual QCoro::Task<QList<QUuid>> channelMembers(QUuid roomId) = 0;
    // Every member's read mark; `notify` is not read.
    virtual QCoro::Task<QList<TeamChannelMember>> readMarks(QUuid roomId) = 0;

    // ---- AI answers and catch-up ----
    // The AI replies the backend opened for the message.
    virtual QCoro::Task<QList<TeamMessage>> askAi(QUuid messageId) = 0;
    // Returns at once; the request starts now and dropping the stream cancels it.
    virtual AiChatEventStream streamAiAnswer(QUuid replyId) = 0;
    // All zeros when the backend answers no row.
    virtual QCoro::Task<TeamNewSince> newSince(QDateTime since) = 0;
    virtual QCoro::Task<TeamCatchUp> catchUp(QDateTime since, QUuid workspaceId) = 0;
    virtual QCoro::Task<TeamRoomFind> findInRoom(QUuid roomId, QString question, QUuid workspaceId) = 0;
};

class SupabaseTeamChatRepository final : public TeamChatRepositoring {
public:
    explicit SupabaseTeamChatRepository(SupabaseClient& client);

    QCoro::Task<bool> openWorkspaceRoom(std::optional<QUuid> workspaceId) override;
    QCoro::Task<QList<TeamChannel>> workspaceChannels(QUuid workspaceId) override;
    QCoro::Task<QList<TeamChannel>> allChannels() override;
    QCoro::Task<QHash<QUuid, QString>> profileNames(QList<QUuid> ids) override;
    QCoro::Task<QList<TeamChannelMember>> userMemberships(QUuid userId) override;
    QCoro::Task<QUuid> openDirect(QUuid workspaceId, QUuid otherUserId) override;
    QCoro::Task<QList<TeamChatSection>> workspaceSections(QUuid workspaceId) override;
    QCoro::Task<QUuid> saveSection(QUuid workspaceId, QString name, std::optional<QUuid> sectionId) override;
    QCoro::Task<void> deleteSection(QUuid sectionId) override;
    QCoro::Task<void> orderSections(QUuid workspaceId, QList<QUuid> sectionIds) override;
    QCoro::Task<void> setSection(QUuid channelId, std::optional<QUuid> sectionId) override;
    QCoro::Task<void> addMembers(QUuid channelId, QList<QUuid> userIds) override;
    QCoro::Task<void> removeMember(QUuid channelId, QUuid userId) override;

    QCoro::Task<QList<TeamMessage>> latestMessages(QUuid channelId) override;
    QCoro::Task<QList<TeamMessage>> messagesBetween(QUuid channelId, QDateTime from, QDateTime to, qint64 limit) override;
    QCoro::Task<qint64> unreadCount(QUuid channelId, QUuid userId, std::optional<QDateTime> since) override;
    QCoro::Task<qint64> mentionCount(QUuid channelId, QUuid userId, std::optional<QDateTime> since) override;
    QCoro::Task<QList<TeamMessage>> searchMessages(QString text, QList<QUuid> channelIds) override;
    QCoro::Task<TeamRoomSearchLists> searchRoom(QUuid channelId, QString text) override;
    QCoro::Task<QList<TeamMessage>> fileMessages(QList<QUuid> channelIds) override;
    QCoro::Task<QList<TeamPresence>> presenceNow() override;
    QCoro::Task<TeamMessage> rescheduleMessage(QUuid messageId, QDateTime sendAt) override;
    QCoro::Task<TeamMessage> sendMessageNow(QUuid messageId) override;

    QCoro::Task<QList<TeamMessage>> waitingMessages(QUuid authorId) override;
    QCoro::Task<QList<TeamMessage>> arrivals(QList<QUuid> roomIds, QDateTime since, QUuid excludedAuthor) override;
    QCoro::Task<QSet<QUuid>> joinedThreads(QList<QUuid> threadRootIds, QUuid userId) override;
    QCoro::Task<QList<TeamMessage>> messagesWithIds(QList<QUuid> messageIds) override;
    QCoro::Task<QList<TeamMessage>> repliesInThread(QUuid threadRootId) override;
    QCoro::Task<QList<TeamMessage>> threadRepliesInRoom(QUuid channelId) override;
    QCoro::Task<QList<TeamLastMessage>> lastMessagePerRoom(QList<QUuid> roomIds) override;
    QCoro::Task<void> removeFiles(QStringList paths) override;
    QCoro::Task<QHash<QString, QUrl>> signedFileURLs(QStringList paths) override;
    QCoro::Task<QString> setRoomSound(QUuid roomId, QByteArray data, QString name) override;
    QCoro::Task<void> clearRoomSound(QUuid roomId) override;
    // The sound's bytes as stored, from the room's `soundPath` unchanged.
    QCoro::Task<QByteArray> downloadSound(QString path);

    QCoro::Task<TeamCall> startCall(QUuid roomId, bool urgent) override;
    QCoro::Task<QList<TeamCall>> startGroupCall(QUuid roomId) override;
    QCoro::Task<CallBusy> busyState(QUuid roomId) override;
    QCoro::Task<TeamCall> answerCall(QUuid callId, QString answer) override;
    QCoro::Task<TeamCall> markCallOver(QUuid callId) override;
    QCoro::Task<TeamCall> endCall(QUuid callId, QString status) override;
    QCoro::Task<QList<TeamCall>> recentCalls() override;
    QCoro::Task<void> noteCallRecording(QUuid callId, QUuid recordingId) override;
    QCoro::Task<QList<TeamPin>> pins(QUuid roomId) override;
    QCoro::Task<bool> togglePin(QUuid messageId) override;
    QCoro::Task<void> setNotify(QUuid roomId, std::optional<QString> notify) override;
    QCoro::Task<void> markDeviceSeen(QString device) override;
    QCoro::Task<qint64> urgentLeft() override;
    // When the teammate's working day starts: the next start, or the start of `day` (the
    // calendar day it falls on in the current zone). "No start time came back." when the
    // backend answers anything but a timestamp.
    QCoro::Task<QDateTime> startOfDay(QUuid userId, std::optional<QDateTime> day);

    QCoro::Task<TeamMessage> editMessage(QUuid messageId, QString body) override;
    QCoro::Task<void> deleteMessage(QUuid messageId) override;
    QCoro::Task<QUuid> messagesToTask(QList<QUuid> messageIds, QString title) override;
    QCoro::Task<QUuid> messagesToKnowledge(QList<QUuid> messageIds, QString title, QString type) override;
    QCoro::Task<void> markRead(QUuid roomId) override;
    QCoro::Task<void> markUnread(QUuid messageId) override;
    QCoro::Task<QList<TeamReaction>> roomReactions(QUuid roomId) override;
    QCoro::Task<bool> react(QUuid messageId, QString emoji) override;
    QCoro::Task<QList<QUuid>> channelMembers(QUuid roomId) override;
    QCoro::Task<QList<TeamChannelMember>> readMarks(QUuid roomId) override;

    QCoro::Task<QList<TeamMessage>> askAi(QUuid messageId) override;
    AiChatEventStream streamAiAnswer(QUuid replyId) override;
    QCoro::Task<TeamNewSince> newSince(QDateTime since) override;
    QCoro::Task<TeamCatchUp> catchUp(QDateTime since, QUuid workspaceId) override;
    QCoro::Task<TeamRoomFind> findInRoom(QUuid roomId, QString question, QUuid workspaceId) override;

    // The texts requests send, shared with the tests.
    static const QString& channelColumns();
    static const QString& messageColumns();
    static const QString& threadReplyColumns();  // the light list of threadRepliesInRoom
    static const QString& callColumns();
    static const QString& pinColumns();

    // A like pattern finding the text anywhere: \ then % then _ escaped with a backslash,
    // "*" around.
    static QString likePatternEscape(const QString& text);
    // The last part of a chat file's storage path made from its name: ASCII letters, digits,
    // "_" and "-", accents folded, at most 80 characters before the extension and 15 in it.
    static QString storageFileName(const QString& fileName);
    // The moment a start-of-day reply names: one JSON string, an internet timestamp with or
    // without a fraction and with "Z" or an offset; none otherwise.
    static std::optional<QDateTime> startOfDayFromReply(const QByteArray& body);

private:
    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

}  // namespace velmora
