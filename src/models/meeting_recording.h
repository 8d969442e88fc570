#pragma once
// Calls the notetaker was sent to, with the rules that turn a recording into what the meeting
// screens show: transcript lines, the line at a moment, silence and failure explanations.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/json_value.h"

namespace velmora {

enum class MeetingPlatform { googleMeet, zoom, teams };
enum class MeetingStatus { scheduled, recording, processing, ready, failed };

template <>
struct EnumTable<MeetingPlatform> {
    static constexpr std::array values{EnumCase{MeetingPlatform::googleMeet, "google_meet"}, EnumCase{MeetingPlatform::zoom, "zoom"},
                                       EnumCase{MeetingPlatform::teams, "teams"}};
    static constexpr MeetingPlatform fallback = MeetingPlatform::googleMeet;
};
template <>
struct EnumTable<MeetingStatus> {
    static constexpr std::array values{EnumCase{MeetingStatus::scheduled, "scheduled"}, EnumCase{MeetingStatus::recording, "recording"},
                                       EnumCase{MeetingStatus::processing, "processing"}, EnumCase{MeetingStatus::ready, "ready"},
                                       EnumCase{MeetingStatus::failed, "failed"}};
    static constexpr MeetingStatus fallback = MeetingStatus::scheduled;
};

// One utterance: `id` is the position of its transcript element (skipped elements still count).
struct TranscriptLine {
    qint64 id = 0;
    std::optional<QString> speaker;
    QString text;
    std::optional<double> ts;  // seconds from the start of the recording

    friend bool operator==(const TranscriptLine&, const TranscriptLine&) = default;
};
size_t qHash(const TranscriptLine& value, size_t seed = 0);

struct NotetakerFailure {
    QString title;
    QString detail;
    QString code;  // the error text without its "recall:" prefix

    friend bool operator==(const NotetakerFailure&, const NotetakerFailure&) = default;
};

struct MeetingRecording {
    QUuid id;
    QUuid workspaceId;
    QString title;
    MeetingPlatform platform = MeetingPlatform::googleMeet;
    MeetingStatus status = MeetingStatus::scheduled;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;
    std::optional<qint64> durationMinutes;
    std::optional<QString> summary;
    std::optional<QList<QString>> participants;
    std::optional<QString> meetingUrl;
    std::optional<QString> videoUrl;
    std::optional<JSONValue> transcript;
    std::optional<qint64> transcriptLineCount;
    std::optional<QDateTime> createdAt;
    std::optional<QUuid> createdBy;
    std::optional<QString> error;
    std::optional<bool> hasSpeech;
    std::optional<bool> shared;
    std::optional<QString> workspaceName;
    std::optional<qint64> pendingTaskCount;

    // Read from the transcript every time; nothing is cached in the record.
    QList<TranscriptLine> transcriptLines() const;
    std::optional<TranscriptLine> lineAt(double seconds) const;
    bool isSilent() const;
    std::optional<NotetakerFailure> notetakerFailure() const;

    static MeetingRecording fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const MeetingRecording&, const MeetingRecording&) = default;
};
size_t qHash(const MeetingRecording& value, size_t seed = 0);

// The recordings of a workspace as the meetings repository hands them over.
struct MeetingsListing {
    QList<MeetingRecording> recordings;
};

}  // namespace velmora
