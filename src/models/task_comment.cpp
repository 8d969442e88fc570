#include "models/task_comment.h"

#include <cmath>

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

TaskComment TaskComment::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .taskId = in.required<QUuid>("task_id"_L1),
        .authorId = in.required<QUuid>("author_id"_L1),
        .body = in.required<QString>("body"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .updatedAt = in.optional<QDateTime>("updated_at"_L1),
        .author = in.optional<Profile>("author"_L1),
    };
}

void TaskComment::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("task_id"_L1, taskId);
    out.write("author_id"_L1, authorId);
    out.write("body"_L1, body);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("updated_at"_L1, updatedAt);
    out.writeIfPresent("author"_L1, author);
}

size_t qHash(const TaskComment& c, size_t seed) {
    return Hasher(seed).add(c.id).add(c.taskId).add(c.authorId).add(c.body).add(c.createdAt).add(c.updatedAt).add(c.author).result();
}

QueuedAiReply QueuedAiReply::fromJson(const JsonIn& in) {
    return {
        .runId = in.required<QUuid>("run_id"_L1),
        .memberId = in.required<QUuid>("member_id"_L1),
        .memberName = in.required<QString>("member_name"_L1),
    };
}

void QueuedAiReply::toJson(JsonOut& out) const {
    out.write("run_id"_L1, runId);
    out.write("member_id"_L1, memberId);
    out.write("member_name"_L1, memberName);
}

size_t qHash(const QueuedAiReply& r, size_t seed) { return Hasher(seed).add(r.runId).add(r.memberId).add(r.memberName).result(); }

TaskCallContext::Line TaskCallContext::Line::fromJson(const JsonIn& in) {
    return {
        .speaker = in.optional<QString>("speaker"_L1),
        .text = in.required<QString>("text"_L1),
        .ts = in.required<double>("ts"_L1),
    };
}

TaskCallContext TaskCallContext::fromJson(const JsonIn& in) {
    TaskCallContext context{
        .recordingId = in.required<QUuid>("recording_id"_L1),
        .title = in.optional<QString>("title"_L1),
        .startedAt = in.tolerant<QDateTime>("started_at"_L1),
        .at = in.optional<double>("at"_L1),
        .participants = {},
        .lines = {},
    };
    // Names only: anything else in the list is skipped, and a list that is not one is empty.
    const QJsonValue participants = in.raw("participants"_L1);
    if (participants.isArray()) {
        for (const QJsonValue& element : participants.toArray())
            if (element.isString()) context.participants.append(element.toString());
    }
    // All lines or none: one unreadable line drops the quote rather than showing half of it.
    context.lines = in.tolerantOr<QList<Line>>("lines"_L1, {});
    return context;
}

QString TaskCallContext::displayTitle() const {
    const QString trimmed = title ? title->trimmed() : QString();
    return trimmed.isEmpty() ? u"Untitled call"_s : trimmed;
}

size_t qHash(const TaskCallContext::Line& l, size_t seed) { return Hasher(seed).add(l.speaker).add(l.text).add(l.ts).result(); }

size_t qHash(const TaskCallContext& c, size_t seed) {
    return Hasher(seed).add(c.recordingId).add(c.title).add(c.startedAt).add(c.at).add(c.participants).add(c.lines).result();
}

TaskEmailContext TaskEmailContext::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .taskId = in.required<QUuid>("task_id"_L1),
        .source = in.defaulted<QString>("source"_L1, u"gmail"_s),
        .subject = in.optional<QString>("subject"_L1),
        .threadUrl = in.optional<QString>("thread_url"_L1),
        .participants = in.defaulted<QList<QString>>("participants"_L1, {}),
        .messageCount = in.defaulted<qint64>("message_count"_L1, 0),
        .messages = in.optional<JSONValue>("messages"_L1),
        .truncated = in.defaulted<bool>("truncated"_L1, false),
        .capturedAt = in.optional<QDateTime>("captured_at"_L1),
    };
}

void TaskEmailContext::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("task_id"_L1, taskId);
    out.write("source"_L1, source);
    out.writeIfPresent("subject"_L1, subject);
    out.writeIfPresent("thread_url"_L1, threadUrl);
    out.write("participants"_L1, participants);
    out.write("message_count"_L1, messageCount);
    out.writeIfPresent("messages"_L1, messages);
    out.write("truncated"_L1, truncated);
    out.writeIfPresent("captured_at"_L1, capturedAt);
}

size_t qHash(const TaskEmailContext& e, size_t seed) {
    return Hasher(seed)
        .add(e.id)
        .add(e.taskId)
        .add(e.source)
        .add(e.subject)
        .add(e.threadUrl)
        .add(e.participants)
        .add(e.messageCount)
        .add(e.messages)
        .add(e.truncated)
        .add(e.capturedAt)
        .result();
}

RecordingMoment RecordingMoment::forTask(const QUuid& recordingId, const std::optional<TaskCallContext>& context) {
    return {recordingId, context ? context->at : std::nullopt};
}

QString callClockText(double seconds) {
    // Beyond ±2^62 the rounded value may not fit; such moments never come from a recording.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 4.0e18) return u"0:00"_s;
    const qint64 rounded = std::llround(seconds);
    const qint64 s = rounded < 0 ? 0 : rounded;
    if (s < 3600) return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

}  // namespace velmora
