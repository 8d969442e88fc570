#pragma once
// Messages of the realtime socket (Phoenix channels, serializer 2.0.0): every frame is a JSON
// array [join_ref, ref, topic, event, payload]; the refs are texts or null.
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "foundation/enum_table.h"

namespace velmora {

struct RealtimeMessage {
    std::optional<QString> joinRef;
    std::optional<QString> ref;
    QString topic;
    QString event;
    QJsonObject payload;

    QString encode() const;
    // None for a frame that is not such an array (it is then ignored).
    static std::optional<RealtimeMessage> decode(const QString& text);
    friend bool operator==(const RealtimeMessage&, const RealtimeMessage&) = default;
};

enum class RealtimeChangeType { insert, update, delete_ };

template <>
struct EnumTable<RealtimeChangeType> {
    static constexpr std::array values{
        EnumCase{RealtimeChangeType::insert, "INSERT"},
        EnumCase{RealtimeChangeType::update, "UPDATE"},
        EnumCase{RealtimeChangeType::delete_, "DELETE"},
    };
};

// One row change of a "postgres_changes" message. An insert carries the new row in `record`,
// an update the new row and the old one, a delete only the old row in `oldRecord`.
struct RealtimeChange {
    RealtimeChangeType type = RealtimeChangeType::insert;
    QString schema;
    QString table;
    QJsonObject record;
    QJsonObject oldRecord;
    std::optional<QDateTime> commitTimestamp;
    QList<qint64> bindingIds;  // which of the channel's subscriptions this change answers

    // None when the payload is not a row change this client understands.
    static std::optional<RealtimeChange> fromPayload(const QJsonObject& payload);
    friend bool operator==(const RealtimeChange&, const RealtimeChange&) = default;
};

// Who is present on a channel: presence key → the metas of each of that key's connections
// (each meta carries the tracked state plus the server's "phx_ref").
using RealtimePresenceState = QHash<QString, QList<QJsonObject>>;

struct RealtimePresenceDiff {
    RealtimePresenceState joins;
    RealtimePresenceState leaves;
    friend bool operator==(const RealtimePresenceDiff&, const RealtimePresenceDiff&) = default;
};

// {key: {metas: [...]}} as the server sends it in "presence_state" and in a diff's halves.
RealtimePresenceState presenceStateFromJson(const QJsonObject& object);
// Applies a diff: joins add metas (replacing ones with the same phx_ref), leaves remove metas
// by phx_ref, and keys left without metas disappear.
void applyPresenceDiff(RealtimePresenceState& state, const RealtimePresenceDiff& diff);

}  // namespace velmora
