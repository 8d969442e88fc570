#include "repositories/gmail_records.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

GmailConnection GmailConnection::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .accountEmail = in.optional<QString>("account_email"_L1),
        .isEnabled = in.defaulted<bool>("is_enabled"_L1, true),
        .mutedSenders = in.defaulted<QList<QString>>("muted_senders"_L1, {}),
    };
}

void GmailConnection::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("account_email"_L1, accountEmail);
    out.write("is_enabled"_L1, isEnabled);
    out.write("muted_senders"_L1, mutedSenders);
}

size_t qHash(const GmailConnection& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.accountEmail).add(v.isEnabled).add(v.mutedSenders).result();
}

namespace {

// Only spaces and quotes: a tab or a line break in a header is kept.
QStringView trimSpacesAndQuotes(QStringView text) {
    const auto trimmed = [](QChar c) { return c == u' ' || c == u'"' || c == u'\''; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && trimmed(text[start])) ++start;
    while (end > start && trimmed(text[end - 1])) --end;
    return text.sliced(start, end - start);
}

}  // namespace

QString EmailTaskSuggestion::senderName() const {
    if (!sender || sender->isEmpty()) return u"Someone"_s;
    const qsizetype open = sender->indexOf(u'<');
    if (open < 0) return *sender;
    const QStringView name = trimSpacesAndQuotes(QStringView(*sender).first(open));
    if (!name.isEmpty()) return name.toString();
    const qsizetype close = sender->indexOf(u'>', open + 1);
    return sender->sliced(open + 1, (close < 0 ? sender->size() : close) - open - 1);
}

EmailTaskSuggestion EmailTaskSuggestion::fromJson(const JsonIn& in) {
    std::optional<QString> subject = in.optional<QString>("subject"_L1);
    std::optional<QString> title = in.optional<QString>("proposed_title"_L1);
    return {
        .id = in.required<QUuid>("id"_L1),
        .subject = subject,
        .sender = in.optional<QString>("sender"_L1),
        .snippet = in.optional<QString>("snippet"_L1),
        .proposedTitle = title ? *title : subject.value_or(u"Something from your inbox"_s),
        .proposedDeadline = in.optional<QDateTime>("proposed_deadline"_L1),
        .proposedPriority = in.optional<TaskPriority>("proposed_priority"_L1),
        .confidence = in.optional<double>("confidence"_L1),
    };
}

void EmailTaskSuggestion::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("subject"_L1, subject);
    out.writeIfPresent("sender"_L1, sender);
    out.writeIfPresent("snippet"_L1, snippet);
    out.writeIfPresent("confidence"_L1, confidence);
    out.write("proposed_title"_L1, proposedTitle);
    out.writeIfPresent("proposed_deadline"_L1, proposedDeadline);
    out.writeIfPresent("proposed_priority"_L1, proposedPriority);
}

size_t qHash(const EmailTaskSuggestion& v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.subject)
        .add(v.sender)
        .add(v.snippet)
        .add(v.proposedTitle)
        .add(v.proposedDeadline)
        .add(v.proposedPriority)
        .add(v.confidence)
        .result();
}

}  // namespace velmora
