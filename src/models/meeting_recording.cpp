#include "models/meeting_recording.h"

#include <QRegularExpression>
#include <QStringList>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const JSONValue* member(const JSONValue::Object& object, const QString& key) {
    const auto it = object.constFind(key);
    return it == object.cend() ? nullptr : &it.value();
}

std::optional<TranscriptLine> lineFromElement(const JSONValue& element, qint64 position) {
    const JSONValue::Object* object = element.asObject();
    if (!object || object->isEmpty()) return std::nullopt;

    std::optional<QString> speaker;
    if (const JSONValue* s = member(*object, u"speaker"_s); s && s->asString()) {
        speaker = *s->asString();
    } else if (const JSONValue* p = member(*object, u"participant"_s); p && p->asObject()) {
        if (const JSONValue* name = member(*p->asObject(), u"name"_s); name && name->asString()) speaker = *name->asString();
    }

    const JSONValue* wordsValue = member(*object, u"words"_s);
    const JSONValue::Array* words = wordsValue ? wordsValue->asArray() : nullptr;

    QString text;
    if (const JSONValue* t = member(*object, u"text"_s); t && t->asString()) {
        text = *t->asString();
    } else if (words) {
        QStringList pieces;
        for (const JSONValue& word : *words) {
            if (const JSONValue::Object* w = word.asObject())
                if (const JSONValue* wt = member(*w, u"text"_s); wt && wt->asString()) pieces.append(*wt->asString());
        }
        text = pieces.join(u' ');
    } else {
        return std::nullopt;
    }
    if (text.isEmpty()) return std::nullopt;

    std::optional<double> ts;
    if (const JSONValue* t = member(*object, u"ts"_s); t && t->asNumber()) {
        ts = *t->asNumber();
    } else if (words && !words->isEmpty()) {
        // Only the first word may carry the moment.
        if (const JSONValue::Object* first = words->front().asObject())
            if (const JSONValue* start = member(*first, u"start_timestamp"_s); start && start->asObject())
                if (const JSONValue* relative = member(*start->asObject(), u"relative"_s); relative && relative->asNumber())
                    ts = *relative->asNumber();
    }
    return TranscriptLine{position, speaker, text, ts};
}

}  // namespace

size_t qHash(const TranscriptLine& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.speaker).add(v.text).add(v.ts).result();
}

QList<TranscriptLine> MeetingRecording::transcriptLines() const {
    QList<TranscriptLine> lines;
    const JSONValue::Array* elements = transcript ? transcript->asArray() : nullptr;
    if (!elements) return lines;
    for (qsizetype p = 0; p < elements->size(); ++p)
        if (auto line = lineFromElement(elements->at(p), p)) lines.append(std::move(*line));
    return lines;
}

std::optional<TranscriptLine> MeetingRecording::lineAt(double seconds) const {
    QList<TranscriptLine> timed;
    for (TranscriptLine& line : transcriptLines())
        if (line.ts) timed.append(std::move(line));
    if (timed.isEmpty()) return std::nullopt;
    for (auto it = timed.crbegin(); it != timed.crend(); ++it)
        if (*it->ts <= seconds) return *it;
    return timed.front();
}

bool MeetingRecording::isSilent() const {
    if (status != MeetingStatus::ready) return false;
    if (hasSpeech) return !*hasSpeech;
    if (transcriptLineCount) return *transcriptLineCount == 0;
    if (transcript)
        if (const JSONValue::Array* elements = transcript->asArray()) return elements->isEmpty();
    return false;
}

std::optional<NotetakerFailure> MeetingRecording::notetakerFailure() const {
    static const QString prefix = u"recall:"_s;
    if (status != MeetingStatus::failed || !error || !error->startsWith(prefix)) return std::nullopt;
    const QString code = error->mid(prefix.size());
    static const QRegularExpression blocked(u"sign_in|registration|not_allowed|blocked"_s);
    static const QRegularExpression badLink(u"not_found|link_expired|link_invalid|invalid_meeting"_s);

    if (code == u"timeout_exceeded_waiting_room"_s)
        return NotetakerFailure{u"Not let in"_s,
                                u"The notetaker waited to be let into the call and nobody admitted it. When someone outside your "
                                "team hosts the call, they are the one who has to let it in."_s,
                                code};
    if (code == u"bot_kicked_from_waiting_room"_s)
        return NotetakerFailure{u"Turned away"_s, u"Someone in the call declined to let the notetaker in."_s, code};
    if (code == u"timeout_exceeded_noone_joined"_s)
        return NotetakerFailure{u"Nobody came"_s, u"The notetaker got into the call, but nobody else joined."_s, code};
    if (blocked.match(code).hasMatch())
        return NotetakerFailure{u"Blocked by the host"_s,
                                u"This call only lets in people signed into an account, so the notetaker could not join. The "
                                "host can change that in the meeting settings."_s,
                                code};
    if (badLink.match(code).hasMatch())
        return NotetakerFailure{u"Link not working"_s, u"The call link did not open a meeting, so the notetaker had nowhere to go."_s,
                                code};
    return NotetakerFailure{u"Could not join"_s, u"The notetaker could not join this call."_s, code};
}

MeetingRecording MeetingRecording::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .title = in.required<QString>("title"_L1),
        .platform = in.required<MeetingPlatform>("platform"_L1),
        .status = in.required<MeetingStatus>("status"_L1),
        .startedAt = in.optional<QDateTime>("started_at"_L1),
        .endedAt = in.optional<QDateTime>("ended_at"_L1),
        .durationMinutes = in.optional<qint64>("duration_minutes"_L1),
        .summary = in.optional<QString>("summary"_L1),
        .participants = in.optional<QList<QString>>("participants"_L1),
        .meetingUrl = in.optional<QString>("meeting_url"_L1),
        .videoUrl = in.optional<QString>("video_url"_L1),
        .transcript = in.optional<JSONValue>("transcript"_L1),
        .transcriptLineCount = in.optional<qint64>("transcript_line_count"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .error = in.optional<QString>("error"_L1),
        .hasSpeech = in.optional<bool>("has_speech"_L1),
        .shared = in.optional<bool>("shared"_L1),
        .workspaceName = in.optional<QString>("workspace_name"_L1),
        .pendingTaskCount = in.optional<qint64>("pending_task_count"_L1),
    };
}

void MeetingRecording::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("title"_L1, title);
    out.write("platform"_L1, platform);
    out.write("status"_L1, status);
    out.writeIfPresent("started_at"_L1, startedAt);
    out.writeIfPresent("ended_at"_L1, endedAt);
    out.writeIfPresent("duration_minutes"_L1, durationMinutes);
    out.writeIfPresent("summary"_L1, summary);
    out.writeIfPresent("participants"_L1, participants);
    out.writeIfPresent("meeting_url"_L1, meetingUrl);
    out.writeIfPresent("video_url"_L1, videoUrl);
    out.writeIfPresent("transcript"_L1, transcript);
    out.writeIfPresent("transcript_line_count"_L1, transcriptLineCount);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("error"_L1, error);
    out.writeIfPresent("has_speech"_L1, hasSpeech);
    out.writeIfPresent("shared"_L1, shared);
    out.writeIfPresent("workspace_name"_L1, workspaceName);
    out.writeIfPresent("pending_task_count"_L1, pendingTaskCount);
}

size_t qHash(const MeetingRecording& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.workspaceId).add(v.title).add(v.platform).add(v.status).add(v.startedAt).add(v.endedAt)
        .add(v.durationMinutes).add(v.summary).add(v.participants).add(v.meetingUrl).add(v.videoUrl).add(v.transcript)
        .add(v.transcriptLineCount).add(v.createdAt).add(v.createdBy).add(v.error).add(v.hasSpeech).add(v.shared)
        .add(v.workspaceName).add(v.pendingTaskCount)
        .result();
}

}  // namespace velmora
