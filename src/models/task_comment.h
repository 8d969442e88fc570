#pragma once
// The discussion and origin of a task: its comments, the AI replies a comment queued, the call
// or e-mail thread it was captured from, and the recording moment the call chip opens.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/coding_extras.h"
#include "foundation/json_value.h"
#include "models/profile.h"

namespace velmora {

struct TaskComment {
    QUuid id;
    QUuid taskId;
    QUuid authorId;
    QString body;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<Profile> author;

    static TaskComment fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TaskComment&, const TaskComment&) = default;
};
size_t qHash(const TaskComment& value, size_t seed = 0);

// One AI run that a posted comment queued to reply; identified by `runId`.
struct QueuedAiReply {
    QUuid runId;
    QUuid memberId;
    QString memberName;

    static QueuedAiReply fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const QueuedAiReply&, const QueuedAiReply&) = default;
};
size_t qHash(const QueuedAiReply& value, size_t seed = 0);

// The recorded call a task was extracted from. Only ever read; lenient where the call's own
// metadata is unreliable, so a quote still shows.
struct TaskCallContext {
    struct Line {
        std::optional<QString> speaker;
        QString text;
        double ts = 0;  // seconds from the start of the recording

        static Line fromJson(const JsonIn& in);
        friend bool operator==(const Line&, const Line&) = default;
    };

    QUuid recordingId;
    std::optional<QString> title;
    std::optional<QDateTime> startedAt;
    std::optional<double> at;  // the moment the task comes from, in seconds
    QList<QString> participants;
    QList<Line> lines;

    static TaskCallContext fromJson(const JsonIn& in);
    friend bool operator==(const TaskCallContext&, const TaskCallContext&) = default;

    QString displayTitle() const;
};
size_t qHash(const TaskCallContext::Line& value, size_t seed = 0);
size_t qHash(const TaskCallContext& value, size_t seed = 0);

struct TaskEmailContext {
    QUuid id;
    QUuid taskId;
    QString source = QStringLiteral("gmail");
    std::optional<QString> subject;
    std::optional<QString> threadUrl;
    QList<QString> participants;
    qint64 messageCount = 0;
    std::optional<JSONValue> messages;
    bool truncated = false;
    std::optional<QDateTime> capturedAt;

    static TaskEmailContext fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TaskEmailContext&, const TaskEmailContext&) = default;
};
size_t qHash(const TaskEmailContext& value, size_t seed = 0);

// A recording to open and where to start playing; the object of the open-recording notice.
struct RecordingMoment {
    QUuid recordingId;
    std::optional<double> seconds;  // none: from the start

    // The moment a task's call chip opens: the call context's `at`, when it names one.
    static RecordingMoment forTask(const QUuid& recordingId, const std::optional<TaskCallContext>& context);
};

// "m:ss" below an hour, "h:mm:ss" from an hour on; seconds rounded half away from zero,
// negatives as 0. A value that is not finite or does not fit reads as 0:00.
QString callClockText(double seconds);

}  // namespace velmora
