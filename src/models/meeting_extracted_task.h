#pragma once
// Tasks the backend proposes from a recorded call, and the "meeting-bot" replies built on them:
// calls still waiting for decisions, project options of a recording and loose call tasks.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/shared_enums.h"
#include "models/coding_extras.h"
#include "models/meeting_recording.h"

namespace velmora {

enum class ExtractedTaskStatus { pending, accepted, rejected, reviewed };

template <>
struct EnumTable<ExtractedTaskStatus> {
    static constexpr std::array values{EnumCase{ExtractedTaskStatus::pending, "pending"}, EnumCase{ExtractedTaskStatus::accepted, "accepted"},
                                       EnumCase{ExtractedTaskStatus::rejected, "rejected"},
                                       EnumCase{ExtractedTaskStatus::reviewed, "reviewed"}};
    static constexpr ExtractedTaskStatus fallback = ExtractedTaskStatus::pending;
};

struct MeetingExtractedTask {
    QUuid id;
    QUuid recordingId;
    QString title;
    std::optional<QString> description;
    std::optional<QString> suggestedAssigneeName;
    std::optional<QUuid> suggestedAssigneeId;
    std::optional<QString> suggestedDueDate;  // the text as sent
    TaskPriority priority = TaskPriority::medium;
    std::optional<double> confidence;  // sent as a number or as numeric text
    ExtractedTaskStatus status = ExtractedTaskStatus::pending;
    std::optional<QUuid> createdTaskId;
    std::optional<double> transcriptTs;  // seconds into the recording where it was said

    // "m:ss" of transcriptTs; none when absent, negative or not a number.
    std::optional<QString> momentLabel() const;

    static MeetingExtractedTask fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const MeetingExtractedTask&, const MeetingExtractedTask&) = default;
};
size_t qHash(const MeetingExtractedTask& value, size_t seed = 0);

// A recorded call with proposals still waiting; only its recording id can make it unreadable.
struct PendingMeetingCall {
    struct Project {
        QUuid id;
        QString name;
        std::optional<QUuid> workspaceId;

        static Project fromJson(const JsonIn& in);
        friend bool operator==(const Project&, const Project&) = default;
    };

    QUuid recordingId;
    QString title = QStringLiteral("Call");
    std::optional<MeetingPlatform> platform;
    std::optional<QDateTime> startedAt;
    std::optional<QUuid> workspaceId;
    std::optional<QString> workspaceName;
    QList<Project> projects;
    QList<MeetingExtractedTask> tasks;

    static PendingMeetingCall fromJson(const JsonIn& in);
    friend bool operator==(const PendingMeetingCall&, const PendingMeetingCall&) = default;
};
size_t qHash(const PendingMeetingCall::Project& value, size_t seed = 0);
size_t qHash(const PendingMeetingCall& value, size_t seed = 0);

struct RecordingProjectOption {
    QUuid id;
    QString name;
    QUuid workspaceId;
    bool attached = false;  // the recording is already filed under the project

    static RecordingProjectOption fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const RecordingProjectOption&, const RecordingProjectOption&) = default;
};
size_t qHash(const RecordingProjectOption& value, size_t seed = 0);

// A task made from a call that still sits in an Inbox.
struct LooseCallTask {
    QUuid id;
    QString title;

    static LooseCallTask fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const LooseCallTask&, const LooseCallTask&) = default;
};
size_t qHash(const LooseCallTask& value, size_t seed = 0);

}  // namespace velmora
