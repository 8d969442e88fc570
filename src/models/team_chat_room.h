#pragma once
// Team chat beside the messages: rooms and the sidebar sections that group them, a member's
// standing in a room, teammates' live presence, calls and the check made before one, the AI
// catch-up of a period and the counts of what is new since a moment.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/coding_extras.h"

namespace velmora {

struct TeamChannel {
    QUuid id;
    QUuid workspaceId;
    QString kind;  // "direct" for a room of two people; other kinds pass through
    std::optional<QString> name;
    std::optional<QUuid> projectId;
    std::optional<QString> directKey;  // the two people's ids joined by ":"
    std::optional<QDateTime> lastMessageAt;
    std::optional<QString> soundPath;  // in the "team-chat-sounds" bucket
    std::optional<QString> soundName;
    bool isPrivate = false;  // JSON "private"
    std::optional<QUuid> sectionId;

    // The other person of a direct room for the user `me`: the first readable id of the key
    // that is not `me`.
    std::optional<QUuid> directPartner(const QUuid& me) const;

    static TeamChannel fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamChannel&, const TeamChannel&) = default;
};
size_t qHash(const TeamChannel& value, size_t seed = 0);

struct TeamChatSection {
    QUuid id;
    QUuid workspaceId;
    QString name;
    qint64 position = 0;

    static TeamChatSection fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamChatSection&, const TeamChatSection&) = default;
};
size_t qHash(const TeamChatSection& value, size_t seed = 0);

struct TeamChannelMember {
    QUuid channelId;
    QUuid userId;
    std::optional<QDateTime> lastReadAt;  // everything up to here counts as read
    std::optional<QString> notify;        // "all", "mentions" or "none"

    static TeamChannelMember fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamChannelMember&, const TeamChannelMember&) = default;
};
size_t qHash(const TeamChannelMember& value, size_t seed = 0);

struct TeamPresence {
    QUuid userId;
    QString state;  // "focus", "meeting"; anything else counts as a call
    QDateTime until;
    std::optional<QUuid> taskId;

    static TeamPresence fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamPresence&, const TeamPresence&) = default;
};
size_t qHash(const TeamPresence& value, size_t seed = 0);

struct TeamCall {
    QUuid id;
    QUuid channelId;
    QUuid callerId;
    QUuid calleeId;
    QString status;  // "ringing", "accepted", "declined", "later", "missed", "cancelled"
    std::optional<QString> meetUrl;
    QDateTime createdAt;
    std::optional<QDateTime> answeredAt;
    std::optional<bool> urgent;  // absent is neither
    std::optional<QDateTime> endedAt;
    std::optional<QUuid> groupId;

    // An accepted call that can still be joined: it has a link, has not ended, and was
    // answered (or placed) less than half an hour before `now`.
    bool isLive(const QDateTime& now) const;
    static constexpr qint64 kLiveSeconds = 1800;

    static TeamCall fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamCall&, const TeamCall&) = default;
};
size_t qHash(const TeamCall& value, size_t seed = 0);

// What the check before calling a teammate answered.
struct CallBusy {
    std::optional<QString> state;  // none when they are free
    std::optional<QDateTime> until;
    QString name;
    qint64 urgentLeft = 0;

    friend bool operator==(const CallBusy&, const CallBusy&) = default;
};

struct TeamCatchUp {
    struct Line {
        QString text;
        QUuid messageId;
        QUuid channelId;
        std::optional<QUuid> threadRootId;

        // The message's id in upper case, "|", the text.
        QString id() const;

        static Line fromJson(const JsonIn& in);  // camelCase keys
        friend bool operator==(const Line&, const Line&) = default;
    };
    struct Room {
        QUuid id;
        QString name;
        qint64 count = 0;

        static Room fromJson(const JsonIn& in);
        friend bool operator==(const Room&, const Room&) = default;
    };

    std::optional<QDateTime> from;  // an unreadable bound is left out
    std::optional<QDateTime> to;
    qint64 total = 0;
    bool capped = false;
    QList<Room> rooms;
    QList<Line> forYou;
    QList<Line> decided;
    QList<Line> work;

    static TeamCatchUp fromJson(const JsonIn& in);
    friend bool operator==(const TeamCatchUp&, const TeamCatchUp&) = default;
};
size_t qHash(const TeamCatchUp::Line& value, size_t seed = 0);
size_t qHash(const TeamCatchUp::Room& value, size_t seed = 0);
size_t qHash(const TeamCatchUp& value, size_t seed = 0);

struct TeamNewSince {
    qint64 rooms = 0;
    qint64 messages = 0;
    qint64 mentions = 0;
    qint64 held = 0;

    static TeamNewSince fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TeamNewSince&, const TeamNewSince&) = default;
};
size_t qHash(const TeamNewSince& value, size_t seed = 0);

}  // namespace velmora
