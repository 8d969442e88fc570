#include "repositories/meetings_repository.h"

#include <QHash>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/async.h"
#include "foundation/backend_date.h"
#include "foundation/hashing.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kRecordings = u"meeting_recordings"_s;
const QString kMeetingBot = u"meeting-bot"_s;

// The replies of "meeting-bot": each operation reads one member and ignores the rest; a list
// that is missing or null is empty.
struct RecordingsReply {
    QList<MeetingRecording> recordings;
    static RecordingsReply fromJson(const JsonIn& in) { return {in.defaulted<QList<MeetingRecording>>("recordings"_L1, {})}; }
};
struct ProjectsReply {
    QList<RecordingProjectOption> projects;
    static ProjectsReply fromJson(const JsonIn& in) { return {in.defaulted<QList<RecordingProjectOption>>("projects"_L1, {})}; }
};
struct CallsReply {
    QList<PendingMeetingCall> calls;
    static CallsReply fromJson(const JsonIn& in) { return {in.defaulted<QList<PendingMeetingCall>>("calls"_L1, {})}; }
};
struct LooseTasksReply {
    QList<LooseCallTask> tasks;
    static LooseTasksReply fromJson(const JsonIn& in) { return {in.defaulted<QList<LooseCallTask>>("tasks"_L1, {})}; }
};
struct MovedReply {
    qint64 moved = 0;
    static MovedReply fromJson(const JsonIn& in) { return {in.defaulted<qint64>("moved"_L1, 0)}; }
};
struct VideoReply {
    std::optional<QString> videoSignedUrl;
    static VideoReply fromJson(const JsonIn& in) { return {in.optional<QString>("video_signed_url"_L1)}; }
};
struct CreatedTaskReply {
    QUuid taskId;
    static CreatedTaskReply fromJson(const JsonIn& in) { return {in.required<QUuid>("task_id"_L1)}; }
};

struct HitRow {
    QUuid id;
    std::optional<QString> title;
    std::optional<QDateTime> startedAt;
    std::optional<QString> snippet;
    static HitRow fromJson(const JsonIn& in) {
        return {
            .id = in.required<QUuid>("id"_L1),
            .title = in.optional<QString>("title"_L1),
            .startedAt = in.optional<QDateTime>("started_at"_L1),
            .snippet = in.optional<QString>("snippet"_L1),
        };
    }
};

// A "meeting-bot" body: the action, then the members each operation names.
class BotBody {
public:
    explicit BotBody(const QString& action) { body_.insert(u"action"_s, action); }
    BotBody& id(const QString& key, const QUuid& value) {
        body_.insert(key, uuidUpper(value));
        return *this;
    }
    BotBody& idIfGiven(const QString& key, const std::optional<QUuid>& value) {
        if (value) id(key, *value);
        return *this;
    }
    BotBody& idOrNull(const QString& key, const std::optional<QUuid>& value) {
        if (value) id(key, *value);
        else body_.insert(key, QJsonValue::Null);
        return *this;
    }
    BotBody& deadlineIfGiven(const std::optional<QDateTime>& deadline) {
        if (deadline) body_.insert(u"deadline"_s, formatBackendDate(*deadline));
        return *this;
    }
    BotBody& set(const QString& key, const QJsonValue& value) {
        body_.insert(key, value);
        return *this;
    }
    BotBody& textIfNotEmpty(const QString& key, const std::optional<QString>& text) {
        if (text && !text->isEmpty()) body_.insert(key, *text);
        return *this;
    }
    BotBody& noProjectIfAsked(const std::optional<QUuid>& projectId, bool noProject) {
        if (!projectId && noProject) body_.insert(u"no_project"_s, true);
        return *this;
    }
    const QJsonObject& json() const { return body_; }

private:
    QJsonObject body_;
};

QJsonObject searchParams(const QUuid& workspaceId, const QString& escaped, qint64 limit) {
    return {{u"p_workspace_id"_s, uuidUpper(workspaceId)}, {u"p_query"_s, escaped}, {u"p_limit"_s, limit}};
}

}  // namespace

size_t qHash(const CallHit& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.workspaceId).add(v.title).add(v.startedAt).add(v.snippet).result();
}

QCoro::Task<QList<CallHit>> NoCallSearch::searchCalls(QStringList, QList<QUuid>, qint64) { co_return QList<CallHit>(); }

std::shared_ptr<CallSearching> callSearching(const std::shared_ptr<MeetingsRepositoring>& meetings) {
    if (auto search = std::dynamic_pointer_cast<CallSearching>(meetings)) return search;
    return std::make_shared<NoCallSearch>();
}

QString SupabaseMeetingsRepository::escapedQuery(const QString& text) {
    QString escaped = text;
    escaped.replace(u"\\"_s, u"\\\\"_s);
    escaped.replace(u"%"_s, u"\\%"_s);
    escaped.replace(u"_"_s, u"\\_"_s);
    return escaped;
}

const QString& SupabaseMeetingsRepository::listColumns() {
    static const QString columns =
        u"id, workspace_id, created_by, title, platform, status, error, started_at, ended_at, duration_minutes, summary, "
        "participants, transcript_line_count, created_at"_s;
    return columns;
}

QCoro::Task<MeetingRecording> SupabaseMeetingsRepository::recording(QUuid id) {
    const QString columns = listColumns() + u", transcript, video_url, meeting_url"_s;
    try {
        co_return co_await client_.from(kRecordings).select(columns).eq(u"id"_s, id).single().decode<MeetingRecording>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<MeetingRecording>> SupabaseMeetingsRepository::recentRecordings() {
    try {
        co_return co_await client_.from(kRecordings)
            .select(listColumns())
            .order(u"created_at"_s, false, false)
            .limit(1000)
            .decode<QList<MeetingRecording>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<EventRecordingRow>> SupabaseMeetingsRepository::eventRecordings(std::optional<QString> sourceEventId,
                                                                                  QStringList meetingUrls) {
    if (!sourceEventId && meetingUrls.isEmpty()) co_return QList<EventRecordingRow>();
    static const QString columns = u"id, title, status, meeting_url, source_event_id, started_at, scheduled_start, duration_minutes"_s;
    QList<EventRecordingRow> bySource;
    QList<EventRecordingRow> byLink;
    const SupabaseClient& client = client_;
    CancellableTask readBySource = [&](CancellationToken cancel) -> QCoro::Task<void> {
        if (!sourceEventId) co_return;
        bySource = co_await client.from(kRecordings)
                       .select(columns)
                       .eq(u"source_event_id"_s, *sourceEventId)
                       .limit(10)
                       .decode<QList<EventRecordingRow>>(cancel);
    };
    CancellableTask readByLink = [&](CancellationToken cancel) -> QCoro::Task<void> {
        if (meetingUrls.isEmpty()) co_return;
        byLink = co_await client.from(kRecordings)
                     .select(columns)
                     .in(u"meeting_url"_s, stringFilterValues(meetingUrls))
                     .limit(50)
                     .decode<QList<EventRecordingRow>>(cancel);
    };
    try {
        co_await runSideBySide(std::move(readBySource), std::move(readByLink));
    } catch (...) {
        throw AppError::fromCurrent();
    }
    QList<EventRecordingRow> rows;
    QSet<QUuid> seen;
    for (const QList<EventRecordingRow>* list : {&bySource, &byLink})
        for (const EventRecordingRow& row : *list)
            if (!seen.contains(row.id)) {
                seen.insert(row.id);
                rows.append(row);
            }
    co_return rows;
}

QCoro::Task<QList<MeetingExtractedTask>> SupabaseMeetingsRepository::extractedTasks(QUuid recordingId) {
    try {
        co_return co_await client_.from(u"meeting_extracted_tasks"_s)
            .select(u"id, recording_id, title, description, suggested_assignee_name, suggested_assignee_id, "
                    "suggested_due_date, priority, confidence, status, created_task_id, transcript_ts")
            .eq(u"recording_id"_s, recordingId)
            .order(u"created_at"_s, true, false)
            .decode<QList<MeetingExtractedTask>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<MeetingsListing> SupabaseMeetingsRepository::allRecordings() {
    const BotBody body(u"list-all-recordings"_s);
    bool failed = false;
    RecordingsReply reply;
    try {
        reply = co_await functions_.invokeEdgeFunctionDecoding<RecordingsReply>(kMeetingBot, body.json());
    } catch (...) {
        // Whatever went wrong with the function, the table still lists the recordings.
        failed = true;
    }
    if (!failed) co_return MeetingsListing{std::move(reply.recordings)};
    co_return MeetingsListing{co_await recentRecordings()};
}

QCoro::Task<std::optional<QUrl>> SupabaseMeetingsRepository::videoURL(QUuid recordingId) {
    BotBody body(u"get-recording"_s);
    body.id(u"recording_id"_s, recordingId);
    const VideoReply reply = co_await functions_.invokeEdgeFunctionDecoding<VideoReply>(kMeetingBot, body.json());
    if (!reply.videoSignedUrl) co_return std::nullopt;
    const QUrl url(*reply.videoSignedUrl, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) co_return std::nullopt;
    co_return url;
}

QCoro::Task<void> SupabaseMeetingsRepository::reviewCall(QUuid recordingId) {
    BotBody body(u"review-call"_s);
    body.id(u"recording_id"_s, recordingId);
    co_await functions_.invokeEdgeFunction(kMeetingBot, body.json());
}

QCoro::Task<void> SupabaseMeetingsRepository::deleteRecording(QUuid recordingId) {
    BotBody body(u"delete-recording"_s);
    body.id(u"recording_id"_s, recordingId);
    co_await functions_.invokeEdgeFunction(kMeetingBot, body.json());
}

QCoro::Task<QList<RecordingProjectOption>> SupabaseMeetingsRepository::recordingProjects(QUuid recordingId) {
    BotBody body(u"list-recording-projects"_s);
    body.id(u"recording_id"_s, recordingId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<ProjectsReply>(kMeetingBot, body.json())).projects;
}

QCoro::Task<void> SupabaseMeetingsRepository::attachRecordingProject(QUuid recordingId, QUuid projectId) {
    BotBody body(u"attach-recording-project"_s);
    body.id(u"recording_id"_s, recordingId).id(u"project_id"_s, projectId);
    co_await functions_.invokeEdgeFunction(kMeetingBot, body.json());
}

QCoro::Task<void> SupabaseMeetingsRepository::detachRecordingProject(QUuid recordingId, QUuid projectId) {
    BotBody body(u"detach-recording-project"_s);
    body.id(u"recording_id"_s, recordingId).id(u"project_id"_s, projectId);
    co_await functions_.invokeEdgeFunction(kMeetingBot, body.json());
}

QCoro::Task<QList<LooseCallTask>> SupabaseMeetingsRepository::looseCallTasks(QUuid recordingId, QUuid projectId) {
    BotBody body(u"list-call-loose-tasks"_s);
    body.id(u"recording_id"_s, recordingId).id(u"project_id"_s, projectId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<LooseTasksReply>(kMeetingBot, body.json())).tasks;
}

QCoro::Task<qint64> SupabaseMeetingsRepository::moveCallTasks(QUuid recordingId, QUuid projectId) {
    BotBody body(u"move-call-tasks"_s);
    body.id(u"recording_id"_s, recordingId).id(u"project_id"_s, projectId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<MovedReply>(kMeetingBot, body.json())).moved;
}

QCoro::Task<QList<MeetingRecording>> SupabaseMeetingsRepository::projectRecordings(QUuid projectId) {
    BotBody body(u"list-project-recordings"_s);
    body.id(u"project_id"_s, projectId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<RecordingsReply>(kMeetingBot, body.json())).recordings;
}

QCoro::Task<QList<PendingMeetingCall>> SupabaseMeetingsRepository::pendingCalls() {
    const BotBody body(u"list-pending-tasks"_s);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<CallsReply>(kMeetingBot, body.json())).calls;
}

QCoro::Task<void> SupabaseMeetingsRepository::rejectExtractedTask(QUuid extractedTaskId) {
    BotBody body(u"reject-task"_s);
    body.id(u"extracted_task_id"_s, extractedTaskId);
    co_await functions_.invokeEdgeFunction(kMeetingBot, body.json());
}

QCoro::Task<void> SupabaseMeetingsRepository::scheduleBot(QUuid workspaceId, QString meetingUrl, std::optional<QString> title,
                                                          RecordingMethod method, bool announce) {
    BotBody body(u"schedule-bot"_s);
    body.id(u"workspace_id"_s, workspaceId)
        .set(u"meeting_url"_s, meetingUrl)
        .set(u"recording_method"_s, QString(rawValue(method)))
        .set(u"announce"_s, announce)
        .textIfNotEmpty(u"title"_s, title);
    co_await functions_.invokeEdgeFunction(kMeetingBot, body.json());
}

QCoro::Task<void> SupabaseMeetingsRepository::acceptExtractedTask(QUuid extractedTaskId, std::optional<QUuid> workspaceId,
                                                                  std::optional<QUuid> projectId,
                                                                  std::optional<QUuid> assigneeId) {
    BotBody body(u"accept-task"_s);
    body.id(u"extracted_task_id"_s, extractedTaskId)
        .idIfGiven(u"workspace_id"_s, workspaceId)
        .idIfGiven(u"project_id"_s, projectId)
        .idOrNull(u"assignee_id"_s, assigneeId);
    co_await functions_.invokeEdgeFunction(kMeetingBot, body.json());
}

QCoro::Task<void> SupabaseMeetingsRepository::acceptExtractedTaskWithDeadline(
    QUuid extractedTaskId, std::optional<QUuid> workspaceId, std::optional<QUuid> projectId, std::optional<QUuid> assigneeId,
    std::optional<QDateTime> deadline, TaskPriority priority) {
    BotBody body(u"accept-task"_s);
    body.id(u"extracted_task_id"_s, extractedTaskId)
        .idIfGiven(u"workspace_id"_s, workspaceId)
        .idIfGiven(u"project_id"_s, projectId)
        .idIfGiven(u"assignee_id"_s, assigneeId)
        .deadlineIfGiven(deadline)
        .set(u"priority"_s, QString(rawValue(priority)));
    co_await functions_.invokeEdgeFunction(kMeetingBot, body.json());
}

QCoro::Task<void> SupabaseMeetingsRepository::acceptEditedExtractedTask(
    QUuid extractedTaskId, std::optional<QUuid> workspaceId, std::optional<QUuid> projectId, std::optional<QUuid> assigneeId,
    bool noProject, std::optional<QDateTime> deadline, TaskPriority priority, std::optional<QString> title, QString description) {
    BotBody body(u"accept-task"_s);
    body.id(u"extracted_task_id"_s, extractedTaskId)
        .idIfGiven(u"workspace_id"_s, workspaceId)
        .idIfGiven(u"project_id"_s, projectId)
        .noProjectIfAsked(projectId, noProject)
        .idOrNull(u"assignee_id"_s, assigneeId)
        .deadlineIfGiven(deadline)
        .set(u"priority"_s, QString(rawValue(priority)))
        .set(u"description"_s, description);
    if (title) body.set(u"title"_s, *title);
    co_await functions_.invokeEdgeFunction(kMeetingBot, body.json());
}

QCoro::Task<QUuid> SupabaseMeetingsRepository::createTaskFromTranscript(QUuid recordingId, QString title,
                                                                        std::optional<QString> description,
                                                                        std::optional<QUuid> workspaceId,
                                                                        std::optional<QUuid> projectId,
                                                                        std::optional<QUuid> assigneeId,
                                                                        std::optional<double> transcriptTs) {
    BotBody body(u"create-call-task"_s);
    body.id(u"recording_id"_s, recordingId)
        .set(u"title"_s, title)
        .textIfNotEmpty(u"description"_s, description)
        .idIfGiven(u"workspace_id"_s, workspaceId)
        .idIfGiven(u"project_id"_s, projectId)
        .idIfGiven(u"assignee_id"_s, assigneeId);
    if (transcriptTs) body.set(u"transcript_ts"_s, *transcriptTs);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<CreatedTaskReply>(kMeetingBot, body.json())).taskId;
}

QCoro::Task<QUuid> SupabaseMeetingsRepository::createCallTask(QUuid recordingId, QString title, TaskPriority priority,
                                                              QString description, std::optional<QUuid> workspaceId,
                                                              std::optional<QUuid> projectId, std::optional<QUuid> assigneeId,
                                                              bool noProject, std::optional<QDateTime> deadline) {
    BotBody body(u"create-call-task"_s);
    body.id(u"recording_id"_s, recordingId)
        .set(u"title"_s, title)
        .textIfNotEmpty(u"description"_s, description)
        .idIfGiven(u"workspace_id"_s, workspaceId)
        .idIfGiven(u"project_id"_s, projectId)
        .noProjectIfAsked(projectId, noProject)
        .idIfGiven(u"assignee_id"_s, assigneeId)
        .set(u"priority"_s, QString(rawValue(priority)))
        .deadlineIfGiven(deadline);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<CreatedTaskReply>(kMeetingBot, body.json())).taskId;
}

QCoro::Task<QSet<QUuid>> SupabaseMeetingsRepository::searchRecordingIds(QList<QUuid> workspaceIds, QString query) {
    const QString escaped = escapedQuery(query);
    QSet<QUuid> ids;
    const SupabaseClient& client = client_;
    std::vector<CancellableTask> searches;
    for (const QUuid& workspaceId : workspaceIds) {
        searches.push_back([&client, &ids, escaped, workspaceId](CancellationToken cancel) -> QCoro::Task<void> {
            const QJsonObject params = searchParams(workspaceId, escaped, 1000);
            const QList<IdRow> rows = co_await client.rpc(u"search_meetings"_s, params).decode<QList<IdRow>>(cancel);
            for (const IdRow& row : rows) ids.insert(row.id);
        });
    }
    try {
        co_await runConcurrently(std::move(searches));
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return ids;
}

QCoro::Task<QList<CallHit>> SupabaseMeetingsRepository::searchCalls(QStringList terms, QList<QUuid> workspaceIds, qint64 limit) {
    const QString escaped = escapedQuery(terms.join(u' '));
    QList<CallHit> hits;
    const SupabaseClient& client = client_;
    std::vector<CancellableTask> searches;
    for (const QUuid& workspaceId : workspaceIds) {
        searches.push_back([&client, &hits, escaped, workspaceId, limit](CancellationToken cancel) -> QCoro::Task<void> {
            QList<HitRow> rows;
            try {
                const QJsonObject params = searchParams(workspaceId, escaped, limit);
                const QJsonValue reply = (co_await client.rpc(u"search_meetings"_s, params).execute(cancel)).json();
                if (!reply.isNull()) rows = decodeJson<QList<HitRow>>(reply);
            } catch (...) {
                rows.clear();  // this workspace adds nothing; the others still count
            }
            for (const HitRow& row : rows)
                hits.append(CallHit{.id = row.id,
                                    .workspaceId = workspaceId,
                                    .title = row.title.value_or(u"Untitled call"_s),
                                    .startedAt = row.startedAt,
                                    .snippet = row.snippet});
        });
    }
    try {
        co_await runConcurrently(std::move(searches));
    } catch (...) {
        // Only a cancellation of the whole search gets here; it finds nothing.
    }
    co_return hits;
}

}  // namespace velmora
