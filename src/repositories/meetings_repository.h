#pragma once
// Recorded calls: the recordings the notetaker made, the tasks extracted from their transcripts,
// the projects a call is filed under, the notetaker itself, and the text searches over calls.
// Two tables are read directly; everything else goes through the edge function "meeting-bot",
// whose body names its "action".
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "backend/functions_invoker.h"
#include "foundation/enum_table.h"
#include "foundation/shared_enums.h"
#include "models/event_recording_row.h"
#include "models/meeting_extracted_task.h"
#include "models/meeting_recording.h"

namespace velmora {

class SupabaseClient;

// How the notetaker records a call.
enum class RecordingMethod { bot, desktop };

template <>
struct EnumTable<RecordingMethod> {
    static constexpr std::array values{EnumCase{RecordingMethod::bot, "bot"}, EnumCase{RecordingMethod::desktop, "desktop"}};
};

// One call the global search found.
struct CallHit {
    QUuid id;           // the recording
    QUuid workspaceId;  // the workspace whose search found it
    QString title;      // "Untitled call" when the recording has none
    std::optional<QDateTime> startedAt;
    std::optional<QString> snippet;  // the matching passage

    friend bool operator==(const CallHit&, const CallHit&) = default;
};
size_t qHash(const CallHit& value, size_t seed = 0);

// The call search the global search runs.
class CallSearching {
public:
    virtual ~CallSearching() = default;
    // Up to `limit` hits per workspace, in the order the workspaces answer.
    virtual QCoro::Task<QList<CallHit>> searchCalls(QStringList terms, QList<QUuid> workspaceIds, qint64 limit) = 0;
};

// For a meetings repository that offers no call search: finds nothing, sends nothing.
class NoCallSearch final : public CallSearching {
public:
    QCoro::Task<QList<CallHit>> searchCalls(QStringList terms, QList<QUuid> workspaceIds, qint64 limit) override;
};

// Every failure comes back as AppError; the operations that name another rule say so.
class MeetingsRepositoring {
public:
    virtual ~MeetingsRepositoring() = default;

    // ---- table reads ----
    // With its transcript and links; fails unless exactly one row is visible.
    virtual QCoro::Task<MeetingRecording> recording(QUuid id) = 0;
    // The newest 1000, without transcripts or links.
    virtual QCoro::Task<QList<MeetingRecording>> recentRecordings() = 0;
    // Recordings of the calendar event by its source event id, then by its meeting links, each
    // once. Both reads run at once; the source-event read's failure is the one reported.
    virtual QCoro::Task<QList<EventRecordingRow>> eventRecordings(std::optional<QString> sourceEventId, QStringList meetingUrls) = 0;
    // In the order they were extracted.
    virtual QCoro::Task<QList<MeetingExtractedTask>> extractedTasks(QUuid recordingId) = 0;

    // ---- through "meeting-bot" ----
    // Every recording the user may see; when the function fails in any way, the newest 1000 rows
    // of the table instead (only that read's failure is reported).
    virtual QCoro::Task<MeetingsListing> allRecordings() = 0;
    // None when the function gives no address.
    virtual QCoro::Task<std::optional<QUrl>> videoURL(QUuid recordingId) = 0;
    virtual QCoro::Task<void> reviewCall(QUuid recordingId) = 0;
    virtual QCoro::Task<void> deleteRecording(QUuid recordingId) = 0;
    virtual QCoro::Task<QList<RecordingProjectOption>> recordingProjects(QUuid recordingId) = 0;
    virtual QCoro::Task<void> attachRecordingProject(QUuid recordingId, QUuid projectId) = 0;
    virtual QCoro::Task<void> detachRecordingProject(QUuid recordingId, QUuid projectId) = 0;
    // Tasks made from the call that still sit in an Inbox.
    virtual QCoro::Task<QList<LooseCallTask>> looseCallTasks(QUuid recordingId, QUuid projectId) = 0;
    // How many of them moved into the project.
    virtual QCoro::Task<qint64> moveCallTasks(QUuid recordingId, QUuid projectId) = 0;
    virtual QCoro::Task<QList<MeetingRecording>> projectRecordings(QUuid projectId) = 0;
    // Calls with extracted tasks still to review.
    virtual QCoro::Task<QList<PendingMeetingCall>> pendingCalls() = 0;
    virtual QCoro::Task<void> rejectExtractedTask(QUuid extractedTaskId) = 0;
    // Sends the notetaker to the meeting link (checked by the caller); an empty title is not sent.
    virtual QCoro::Task<void> scheduleBot(QUuid workspaceId, QString meetingUrl, std::optional<QString> title,
                                          RecordingMethod method, bool announce) = 0;
    // Makes a task of the proposal; without an assignee it is sent as null.
    virtual QCoro::Task<void> acceptExtractedTask(QUuid extractedTaskId, std::optional<QUuid> workspaceId,
                                                  std::optional<QUuid> projectId, std::optional<QUuid> assigneeId) = 0;
    // The same with a deadline and a priority; an absent assignee is left out.
    virtual QCoro::Task<void> acceptExtractedTaskWithDeadline(QUuid extractedTaskId, std::optional<QUuid> workspaceId,
                                                              std::optional<QUuid> projectId, std::optional<QUuid> assigneeId,
                                                              std::optional<QDateTime> deadline, TaskPriority priority) = 0;
    // The proposal as the user edited it; `noProject` asks for no project when none is given.
    virtual QCoro::Task<void> acceptEditedExtractedTask(QUuid extractedTaskId, std::optional<QUuid> workspaceId,
                                                        std::optional<QUuid> projectId, std::optional<QUuid> assigneeId,
                                                        bool noProject, std::optional<QDateTime> deadline, TaskPriority priority,
                                                        std::optional<QString> title, QString description) = 0;
    // The new task's id; a reply without one fails, even when the task was made.
    virtual QCoro::Task<QUuid> createTaskFromTranscript(QUuid recordingId, QString title, std::optional<QString> description,
                                                        std::optional<QUuid> workspaceId, std::optional<QUuid> projectId,
                                                        std::optional<QUuid> assigneeId, std::optional<double> transcriptTs) = 0;
    virtual QCoro::Task<QUuid> createCallTask(QUuid recordingId, QString title, TaskPriority priority, QString description,
                                              std::optional<QUuid> workspaceId, std::optional<QUuid> projectId,
                                              std::optional<QUuid> assigneeId, bool noProject,
                                              std::optional<QDateTime> deadline) = 0;

    // ---- search ----
    // Every recording matching the query in any of the workspaces, searched at once; one
    // workspace's failure fails the search.
    virtual QCoro::Task<QSet<QUuid>> searchRecordingIds(QList<QUuid> workspaceIds, QString query) = 0;
};

class SupabaseMeetingsRepository final : public MeetingsRepositoring, public CallSearching {
public:
    SupabaseMeetingsRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<MeetingRecording> recording(QUuid id) override;
    QCoro::Task<QList<MeetingRecording>> recentRecordings() override;
    QCoro::Task<QList<EventRecordingRow>> eventRecordings(std::optional<QString> sourceEventId, QStringList meetingUrls) override;
    QCoro::Task<QList<MeetingExtractedTask>> extractedTasks(QUuid recordingId) override;
    QCoro::Task<MeetingsListing> allRecordings() override;
    QCoro::Task<std::optional<QUrl>> videoURL(QUuid recordingId) override;
    QCoro::Task<void> reviewCall(QUuid recordingId) override;
    QCoro::Task<void> deleteRecording(QUuid recordingId) override;
    QCoro::Task<QList<RecordingProjectOption>> recordingProjects(QUuid recordingId) override;
    QCoro::Task<void> attachRecordingProject(QUuid recordingId, QUuid projectId) override;
    QCoro::Task<void> detachRecordingProject(QUuid recordingId, QUuid projectId) override;
    QCoro::Task<QList<LooseCallTask>> looseCallTasks(QUuid recordingId, QUuid projectId) override;
    QCoro::Task<qint64> moveCallTasks(QUuid recordingId, QUuid projectId) override;
    QCoro::Task<QList<MeetingRecording>> projectRecordings(QUuid projectId) override;
    QCoro::Task<QList<PendingMeetingCall>> pendingCalls() override;
    QCoro::Task<void> rejectExtractedTask(QUuid extractedTaskId) override;
    QCoro::Task<void> scheduleBot(QUuid workspaceId, QString meetingUrl, std::optional<QString> title, RecordingMethod method,
                                  bool announce) override;
    QCoro::Task<void> acceptExtractedTask(QUuid extractedTaskId, std::optional<QUuid> workspaceId,
                                          std::optional<QUuid> projectId, std::optional<QUuid> assigneeId) override;
    QCoro::Task<void> acceptExtractedTaskWithDeadline(QUuid extractedTaskId, std::optional<QUuid> workspaceId,
                                                      std::optional<QUuid> projectId, std::optional<QUuid> assigneeId,
                                                      std::optional<QDateTime> deadline, TaskPriority priority) override;
    QCoro::Task<void> acceptEditedExtractedTask(QUuid extractedTaskId, std::optional<QUuid> workspaceId,
                                                std::optional<QUuid> projectId, std::optional<QUuid> assigneeId, bool noProject,
                                                std::optional<QDateTime> deadline, TaskPriority priority,
                                                std::optional<QString> title, QString description) override;
    QCoro::Task<QUuid> createTaskFromTranscript(QUuid recordingId, QString title, std::optional<QString> description,
                                                std::optional<QUuid> workspaceId, std::optional<QUuid> projectId,
                                                std::optional<QUuid> assigneeId, std::optional<double> transcriptTs) override;
    QCoro::Task<QUuid> createCallTask(QUuid recordingId, QString title, TaskPriority priority, QString description,
                                      std::optional<QUuid> workspaceId, std::optional<QUuid> projectId,
                                      std::optional<QUuid> assigneeId, bool noProject, std::optional<QDateTime> deadline) override;
    QCoro::Task<QSet<QUuid>> searchRecordingIds(QList<QUuid> workspaceIds, QString query) override;

    // Never fails: a workspace whose search fails adds no hits.
    QCoro::Task<QList<CallHit>> searchCalls(QStringList terms, QList<QUuid> workspaceIds, qint64 limit) override;

    // The search text as the backend's pattern wants it: "\" doubled, then "%" and "_" escaped.
    static QString escapedQuery(const QString& text);
    static const QString& listColumns();

private:
    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

// The bundle's meetings repository as a call search, or a search that finds nothing.
std::shared_ptr<CallSearching> callSearching(const std::shared_ptr<MeetingsRepositoring>& meetings);

}  // namespace velmora
