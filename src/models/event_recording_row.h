#pragma once
// A recording as the calendar lists it beside an event: the short row the event card matches
// to its event by the event's own id or its meeting link.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/meeting_recording.h"

namespace velmora {

struct EventRecordingRow {
    QUuid id;
    QString title;
    MeetingStatus status = MeetingStatus::scheduled;  // lenient, as every backend enum
    std::optional<QString> meetingUrl;
    std::optional<QString> sourceEventId;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> scheduledStart;
    std::optional<qint64> durationMinutes;

    static EventRecordingRow fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const EventRecordingRow&, const EventRecordingRow&) = default;
};
size_t qHash(const EventRecordingRow& value, size_t seed = 0);

}  // namespace velmora
