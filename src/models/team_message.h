#pragma once
// Team chat messages and what hangs on them: files, the note of what an AI teammate's answer
// read, reactions, pins, a room's latest message as the room list shows it, and the files a
// new message names.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/coding_extras.h"

namespace velmora {

struct TeamAttachment {
    QString path;  // where the file lies in the "team-chat-files" bucket
    QString name;  // as people see it
    qint64 size = 0;
    QString mime;

    // A picture the chat can show inline: any image type but SVG, or, for other types, a name
    // ending in a picture extension.
    bool isImage() const;

    static TeamAttachment fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamAttachment&, const TeamAttachment&) = default;
};
size_t qHash(const TeamAttachment& value, size_t seed = 0);

struct TeamAiRead {
    QString scope;
    std::optional<QDateTime> since;
    qint64 messages = 0;
    qint64 files = 0;
    std::optional<QString> project;
    QString asker;

    static TeamAiRead fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamAiRead&, const TeamAiRead&) = default;
};
size_t qHash(const TeamAiRead& value, size_t seed = 0);

struct TeamMessage {
    QUuid id;
    QUuid channelId;
    std::optional<QUuid> authorId;
    QString body;
    std::optional<QDateTime> deliverAt;
    std::optional<QUuid> heldFor;
    bool scheduled = false;
    std::optional<QDateTime> releasedAt;
    bool urgent = false;
    std::optional<QUuid> taskId;
    std::optional<QUuid> knowledgeId;
    QList<QUuid> mentions;
    std::optional<QDateTime> editedAt;
    QDateTime createdAt;
    std::optional<QUuid> threadRootId;  // none in the room's main conversation
    QList<TeamAttachment> attachments;
    std::optional<QString> aiStatus;  // "thinking" while the answer is written; other values pass through
    std::optional<QUuid> aiAsker;
    std::optional<QUuid> aiQuestionId;
    std::optional<TeamAiRead> aiRead;  // an unreadable note leaves it out, never the message
    std::optional<QUuid> aiRunId;

    // One line for lists: the body as written when it has any text, else the files.
    QString preview() const;
    // A scheduled message still on its way at `now`; a message held for someone never is.
    bool isWaiting(const QDateTime& now) const;
    // Where it stands in the conversation: when it reached the room.
    QDateTime shownAt() const;

    static TeamMessage fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamMessage&, const TeamMessage&) = default;
};
size_t qHash(const TeamMessage& value, size_t seed = 0);

struct TeamReaction {
    QUuid id;
    QUuid messageId;
    QUuid userId;
    QString emoji;

    static TeamReaction fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamReaction&, const TeamReaction&) = default;
};
size_t qHash(const TeamReaction& value, size_t seed = 0);

struct TeamPin {
    QUuid id;
    QUuid messageId;
    std::optional<QUuid> pinnedBy;
    QDateTime createdAt;

    static TeamPin fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamPin&, const TeamPin&) = default;
};
size_t qHash(const TeamPin& value, size_t seed = 0);

// A room's latest message as the room list shows it.
struct TeamLastMessage {
    QUuid channelId;
    QUuid id;
    std::optional<QUuid> authorId;
    QString body;
    qint64 files = 0;
    QDateTime createdAt;

    // Made locally after posting: the body cut to its first 160 characters as people count
    // them, the attachment count, and the moment the message stands at.
    static TeamLastMessage fromMessage(const TeamMessage& message);
    static constexpr qsizetype kBodyCharacters = 160;

    static TeamLastMessage fromJson(const JsonIn& in);
    friend bool operator==(const TeamLastMessage&, const TeamLastMessage&) = default;
};
size_t qHash(const TeamLastMessage& value, size_t seed = 0);

// An uploaded file a new message names (the "p_files" entries of posting).
struct TeamFileToSend {
    QString path;
    QString name;

    static TeamFileToSend fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamFileToSend&, const TeamFileToSend&) = default;
};
size_t qHash(const TeamFileToSend& value, size_t seed = 0);

}  // namespace velmora
