#include "models/team_busy.h"

#include <charconv>

#include "foundation/hashing.h"
#include "foundation/uuid_text.h"

namespace velmora {

using namespace Qt::StringLiterals;

TeamBusySlot TeamBusySlot::fromJson(const JsonIn& in) {
    TeamBusySlot slot;
    slot.title = in.optional<QString>("title"_L1);
    slot.source = in.required<Source>("source"_L1);
    slot.userId = in.required<QUuid>("user_id"_L1);
    slot.startTime = in.required<QDateTime>("start_time"_L1);
    slot.endTime = in.required<QDateTime>("end_time"_L1);
    return slot;
}

void TeamBusySlot::toJson(JsonOut& out) const {
    out.writeIfPresent("title"_L1, title);
    out.write("source"_L1, source);
    out.write("user_id"_L1, userId);
    out.write("start_time"_L1, startTime);
    out.write("end_time"_L1, endTime);
}

QString shortestDecimalText(double value) {
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(u'.') && !text.contains(u'n') && !text.contains(u'i')) text += ".0"_L1;
    return text;
}

QString TeamBusySlot::id() const {
    return uuidUpper(userId) + u'-' + shortestDecimalText(startTime.toMSecsSinceEpoch() / 1000.0) + u'-'
        + shortestDecimalText(endTime.toMSecsSinceEpoch() / 1000.0) + u'-' + rawValue(source);
}

size_t qHash(const TeamBusySlot& s, size_t seed) {
    return Hasher(seed).add(s.userId).add(s.startTime).add(s.endTime).add(s.title).add(s.source).result();
}

TeamBusyAnswer TeamBusyAnswer::fromJson(const JsonIn& in) {
    TeamBusyAnswer answer;
    answer.slots_ = in.defaulted<QList<TeamBusySlot>>("slots"_L1, {});
    for (const QUuid& id : in.defaulted<QList<QUuid>>("unreadable"_L1, {})) answer.unreadable.insert(id);
    return answer;
}

const TeamBusyAnswer& TeamBusyAnswer::empty() {
    static const TeamBusyAnswer answer;
    return answer;
}

}  // namespace velmora
