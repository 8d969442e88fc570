#include "models/team_room_find.h"

using namespace Qt::StringLiterals;

namespace velmora {

TeamRoomFind::Found TeamRoomFind::Found::fromJson(const JsonIn& in) {
    return {
        .messageId = in.required<QUuid>("message_id"_L1),
        .channelId = in.required<QUuid>("channel_id"_L1),
        .threadRootId = in.optional<QUuid>("thread_root_id"_L1),
    };
}

bool TeamRoomFind::isEmpty() const { return answer.trimmed().isEmpty() && found.isEmpty(); }

TeamRoomFind TeamRoomFind::fromJson(const JsonIn& in) {
    return {
        .answer = in.tolerantOr<QString>("answer"_L1, QString()),
        .found = in.tolerantOr<QList<Found>>("found"_L1, {}),
    };
}

}  // namespace velmora
