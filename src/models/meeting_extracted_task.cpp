#include "models/meeting_extracted_task.h"

#include <QRegularExpression>

#include <cmath>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
// A number, or text that is wholly a decimal or exponent number; text that is not gives none.
// Anything else present (a Boolean, an object) fails the row.
std::optional<double> readConfidence(const JsonIn& in) {
    const QJsonValue value = in.raw("confidence"_L1);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (value.isDouble()) return value.toDouble();
    const QString text = in.required<QString>("confidence"_L1);
    // Decimal or exponent notation only: no blanks around it, and no "inf" or "nan", which
    // would give a confidence that is not even equal to itself.
    static const QRegularExpression numeric(
        QRegularExpression::anchoredPattern(u"[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?"_s));
    if (!numeric.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return number;
}
}  // namespace

std::optional<QString> MeetingExtractedTask::momentLabel() const {
    if (!transcriptTs || std::isnan(*transcriptTs) || *transcriptTs < 0) return std::nullopt;
    const double rounded = std::round(*transcriptTs);
    if (!(rounded < 9223372036854775808.0)) return std::nullopt;
    const auto seconds = static_cast<qint64>(rounded);
    return QString::asprintf("%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
}

MeetingExtractedTask MeetingExtractedTask::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .recordingId = in.required<QUuid>("recording_id"_L1),
        .title = in.required<QString>("title"_L1),
        .description = in.optional<QString>("description"_L1),
        .suggestedAssigneeName = in.optional<QString>("suggested_assignee_name"_L1),
        .suggestedAssigneeId = in.optional<QUuid>("suggested_assignee_id"_L1),
        .suggestedDueDate = in.optional<QString>("suggested_due_date"_L1),
        .priority = in.defaulted<TaskPriority>("priority"_L1, TaskPriority::medium),
        .confidence = readConfidence(in),
        .status = in.defaulted<ExtractedTaskStatus>("status"_L1, ExtractedTaskStatus::pending),
        .createdTaskId = in.optional<QUuid>("created_task_id"_L1),
        .transcriptTs = in.optional<double>("transcript_ts"_L1),
    };
}

void MeetingExtractedTask::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("recording_id"_L1, recordingId);
    out.write("title"_L1, title);
    out.writeIfPresent("description"_L1, description);
    out.writeIfPresent("suggested_assignee_name"_L1, suggestedAssigneeName);
    out.writeIfPresent("suggested_assignee_id"_L1, suggestedAssigneeId);
    out.writeIfPresent("suggested_due_date"_L1, suggestedDueDate);
    out.write("priority"_L1, priority);
    out.writeIfPresent("confidence"_L1, confidence);
    out.write("status"_L1, status);
    out.writeIfPresent("created_task_id"_L1, createdTaskId);
    out.writeIfPresent("transcript_ts"_L1, transcriptTs);
}

size_t qHash(const MeetingExtractedTask& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.recordingId).add(v.title).add(v.description).add(v.suggestedAssigneeName).add(v.suggestedAssigneeId)
        .add(v.suggestedDueDate).add(v.priority).add(v.confidence).add(v.status).add(v.createdTaskId).add(v.transcriptTs)
        .result();
}

PendingMeetingCall::Project PendingMeetingCall::Project::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .name = in.required<QString>("name"_L1),
        .workspaceId = in.optional<QUuid>("workspace_id"_L1),
    };
}

PendingMeetingCall PendingMeetingCall::fromJson(const JsonIn& in) {
    return {
        .recordingId = in.required<QUuid>("recording_id"_L1),
        .title = in.tolerantOr<QString>("recording_title"_L1, u"Call"_s),
        .platform = in.tolerant<MeetingPlatform>("recording_platform"_L1),
        .startedAt = in.tolerant<QDateTime>("recording_started_at"_L1),
        .workspaceId = in.tolerant<QUuid>("workspace_id"_L1),
        .workspaceName = in.tolerant<QString>("workspace_name"_L1),
        // Lists are all or nothing: one bad element empties the list.
        .projects = in.tolerantOr<QList<Project>>("projects"_L1, {}),
        .tasks = in.tolerantOr<QList<MeetingExtractedTask>>("tasks"_L1, {}),
    };
}

size_t qHash(const PendingMeetingCall::Project& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.name).add(v.workspaceId).result();
}

size_t qHash(const PendingMeetingCall& v, size_t seed) {
    return Hasher(seed)
        .add(v.recordingId).add(v.title).add(v.platform).add(v.startedAt).add(v.workspaceId).add(v.workspaceName)
        .add(v.projects).add(v.tasks)
        .result();
}

RecordingProjectOption RecordingProjectOption::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .name = in.required<QString>("name"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .attached = in.required<bool>("attached"_L1),
    };
}

void RecordingProjectOption::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
    out.write("attached"_L1, attached);
    out.write("workspace_id"_L1, workspaceId);
}

size_t qHash(const RecordingProjectOption& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.name).add(v.workspaceId).add(v.attached).result();
}

LooseCallTask LooseCallTask::fromJson(const JsonIn& in) {
    return {.id = in.required<QUuid>("id"_L1), .title = in.required<QString>("title"_L1)};
}

void LooseCallTask::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("title"_L1, title);
}

size_t qHash(const LooseCallTask& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.title).result();
}

}  // namespace velmora
