#pragma once
// What the call coach reads about calls: a recorded call's row, and the calls the notetaker is
// in right now.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/coding_extras.h"
#include "models/meeting_recording.h"

namespace velmora {

struct CallCoachRow {
    QUuid id;
    QUuid workspaceId;
    QString title;
    MeetingStatus status = MeetingStatus::scheduled;  // an unknown text reads as scheduled
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;

    static CallCoachRow fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const CallCoachRow&, const CallCoachRow&) = default;
};
size_t qHash(const CallCoachRow& value, size_t seed = 0);

struct LiveCallRow {
    QUuid id;
    QUuid workspaceId;
    QString title;
    MeetingStatus status = MeetingStatus::scheduled;
    std::optional<QString> state;  // the notetaker's own, e.g. "in_call_recording"
    std::optional<QDateTime> recordingSince;

    static LiveCallRow fromJson(const JsonIn& in);
    friend bool operator==(const LiveCallRow&, const LiveCallRow&) = default;
};
size_t qHash(const LiveCallRow& value, size_t seed = 0);

}  // namespace velmora
