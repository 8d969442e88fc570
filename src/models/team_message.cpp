#include "models/team_message.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// The first `count` characters as people see them (an emoji sequence or a letter with its
// marks is one); a shorter text whole.
QString leadingGraphemes(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count && end < text.size(); ++taken) {
        const qsizetype next = finder.toNextBoundary();
        end = next > end ? next : text.size();
    }
    return text.left(end);
}

}  // namespace

bool TeamAttachment::isImage() const {
    if (mime.startsWith("image/"_L1)) return mime != "image/svg+xml"_L1;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) return false;
    static const QStringList pictures{u"png"_s, u"jpg"_s, u"jpeg"_s, u"gif"_s, u"webp"_s, u"heic"_s, u"bmp"_s};
    return pictures.contains(name.mid(dot + 1).toLower());
}

TeamAttachment TeamAttachment::fromJson(const JsonIn& in) {
    return {
        .path = in.required<QString>("path"_L1),
        .name = in.required<QString>("name"_L1),
        .size = in.required<qint64>("size"_L1),
        .mime = in.required<QString>("mime"_L1),
    };
}

void TeamAttachment::toJson(JsonOut& out) const {
    out.write("path"_L1, path);
    out.write("name"_L1, name);
    out.write("size"_L1, size);
    out.write("mime"_L1, mime);
}

size_t qHash(const TeamAttachment& v, size_t seed) {
    return Hasher(seed).add(v.path).add(v.name).add(v.size).add(v.mime).result();
}

TeamAiRead TeamAiRead::fromJson(const JsonIn& in) {
    return {
        .scope = in.required<QString>("scope"_L1),
        .since = in.optional<QDateTime>("since"_L1),
        .messages = in.required<qint64>("messages"_L1),
        .files = in.required<qint64>("files"_L1),
        .project = in.optional<QString>("project"_L1),
        .asker = in.required<QString>("asker"_L1),
    };
}

void TeamAiRead::toJson(JsonOut& out) const {
    out.write("scope"_L1, scope);
    out.writeIfPresent("since"_L1, since);
    out.write("messages"_L1, messages);
    out.write("files"_L1, files);
    out.writeIfPresent("project"_L1, project);
    out.write("asker"_L1, asker);
}

size_t qHash(const TeamAiRead& v, size_t seed) {
    return Hasher(seed).add(v.scope).add(v.since).add(v.messages).add(v.files).add(v.project).add(v.asker).result();
}

QString TeamMessage::preview() const {
    if (!body.trimmed().isEmpty()) return body;
    if (attachments.isEmpty()) return {};
    const QString clip = u"\U0001F4CE "_s;
    if (attachments.size() == 1) return clip + attachments.first().name;
    return clip + QString::number(attachments.size()) + u" files"_s;
}

bool TeamMessage::isWaiting(const QDateTime& now) const {
    return scheduled && !releasedAt && !heldFor && deliverAt && *deliverAt > now;
}

QDateTime TeamMessage::shownAt() const {
    if (!scheduled) return createdAt;
    if (releasedAt) return *releasedAt;
    if (deliverAt) return *deliverAt;
    return createdAt;
}

TeamMessage TeamMessage::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .channelId = in.required<QUuid>("channel_id"_L1),
        .authorId = in.optional<QUuid>("author_id"_L1),
        .body = in.defaulted<QString>("body"_L1, QString()),
        .deliverAt = in.optional<QDateTime>("deliver_at"_L1),
        .heldFor = in.optional<QUuid>("held_for"_L1),
        .scheduled = in.defaulted<bool>("scheduled"_L1, false),
        .releasedAt = in.optional<QDateTime>("released_at"_L1),
        .urgent = in.defaulted<bool>("urgent"_L1, false),
        .taskId = in.optional<QUuid>("task_id"_L1),
        .knowledgeId = in.optional<QUuid>("knowledge_id"_L1),
        .mentions = in.defaulted<QList<QUuid>>("mentions"_L1, {}),
        .editedAt = in.optional<QDateTime>("edited_at"_L1),
        .createdAt = in.required<QDateTime>("created_at"_L1),
        .threadRootId = in.optional<QUuid>("thread_root_id"_L1),
        .attachments = in.defaulted<QList<TeamAttachment>>("attachments"_L1, {}),
        .aiStatus = in.optional<QString>("ai_status"_L1),
        .aiAsker = in.optional<QUuid>("ai_asker"_L1),
        .aiQuestionId = in.optional<QUuid>("ai_question_id"_L1),
        .aiRead = in.tolerant<TeamAiRead>("ai_read"_L1),
        .aiRunId = in.optional<QUuid>("ai_run_id"_L1),
    };
}

void TeamMessage::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("channel_id"_L1, channelId);
    out.writeIfPresent("author_id"_L1, authorId);
    out.write("body"_L1, body);
    out.writeIfPresent("deliver_at"_L1, deliverAt);
    out.writeIfPresent("held_for"_L1, heldFor);
    out.write("scheduled"_L1, scheduled);
    out.writeIfPresent("released_at"_L1, releasedAt);
    out.write("urgent"_L1, urgent);
    out.writeIfPresent("task_id"_L1, taskId);
    out.writeIfPresent("knowledge_id"_L1, knowledgeId);
    out.write("mentions"_L1, mentions);
    out.writeIfPresent("edited_at"_L1, editedAt);
    out.write("created_at"_L1, createdAt);
    out.writeIfPresent("thread_root_id"_L1, threadRootId);
    out.write("attachments"_L1, attachments);
    out.writeIfPresent("ai_status"_L1, aiStatus);
    out.writeIfPresent("ai_asker"_L1, aiAsker);
    out.writeIfPresent("ai_question_id"_L1, aiQuestionId);
    out.writeIfPresent("ai_read"_L1, aiRead);
    out.writeIfPresent("ai_run_id"_L1, aiRunId);
}

size_t qHash(const TeamMessage& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.channelId).add(v.authorId).add(v.body).add(v.deliverAt).add(v.heldFor).add(v.scheduled)
        .add(v.releasedAt).add(v.urgent).add(v.taskId).add(v.knowledgeId).add(v.mentions).add(v.editedAt)
        .add(v.createdAt).add(v.threadRootId).add(v.attachments).add(v.aiStatus).add(v.aiAsker).add(v.aiQuestionId)
        .add(v.aiRead).add(v.aiRunId)
        .result();
}

TeamReaction TeamReaction::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .messageId = in.required<QUuid>("message_id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .emoji = in.required<QString>("emoji"_L1),
    };
}

void TeamReaction::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("message_id"_L1, messageId);
    out.write("user_id"_L1, userId);
    out.write("emoji"_L1, emoji);
}

size_t qHash(const TeamReaction& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.messageId).add(v.userId).add(v.emoji).result();
}

TeamPin TeamPin::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .messageId = in.required<QUuid>("message_id"_L1),
        .pinnedBy = in.optional<QUuid>("pinned_by"_L1),
        .createdAt = in.required<QDateTime>("created_at"_L1),
    };
}

void TeamPin::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("message_id"_L1, messageId);
    out.writeIfPresent("pinned_by"_L1, pinnedBy);
    out.write("created_at"_L1, createdAt);
}

size_t qHash(const TeamPin& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.messageId).add(v.pinnedBy).add(v.createdAt).result();
}

TeamLastMessage TeamLastMessage::fromMessage(const TeamMessage& message) {
    return {
        .channelId = message.channelId,
        .id = message.id,
        .authorId = message.authorId,
        .body = leadingGraphemes(message.body, kBodyCharacters),
        .files = message.attachments.size(),
        .createdAt = message.shownAt(),
    };
}

TeamLastMessage TeamLastMessage::fromJson(const JsonIn& in) {
    return {
        .channelId = in.required<QUuid>("channel_id"_L1),
        .id = in.required<QUuid>("id"_L1),
        .authorId = in.optional<QUuid>("author_id"_L1),
        .body = in.defaulted<QString>("body"_L1, QString()),
        .files = in.defaulted<qint64>("files"_L1, 0),
        .createdAt = in.required<QDateTime>("created_at"_L1),
    };
}

size_t qHash(const TeamLastMessage& v, size_t seed) {
    return Hasher(seed).add(v.channelId).add(v.id).add(v.authorId).add(v.body).add(v.files).add(v.createdAt).result();
}

TeamFileToSend TeamFileToSend::fromJson(const JsonIn& in) {
    return {.path = in.required<QString>("path"_L1), .name = in.required<QString>("name"_L1)};
}

void TeamFileToSend::toJson(JsonOut& out) const {
    out.write("path"_L1, path);
    out.write("name"_L1, name);
}

size_t qHash(const TeamFileToSend& v, size_t seed) { return Hasher(seed).add(v.path).add(v.name).result(); }

}  // namespace velmora
