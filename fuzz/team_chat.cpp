// Team chat as the backend sends it. By default the input is a REST reply of messages (with
// their files and the note of what an AI teammate read); a first line naming another record
// ("reactions", "pins", "rooms", "members", "calls", "presence", "latest", "catch-up") reads
// the rest as a list of those. Every record that writes reads back as itself. A message also
// reads the same from a realtime change (Qt's JSON object), and the room list's latest message
// made from it holds the start of its body.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBoundaryFinder>

#include "fuzz_support.h"
#include "models/team_chat_room.h"
#include "models/team_message.h"

using namespace velmora;

namespace {

template <class T>
void readOnly(const QByteArray& bytes) {
    try {
        const QList<T> read = decodeJsonBytes<QList<T>>(bytes);
        (void)qHash(read, 0);
    } catch (const JsonDecodeError&) {
    }
}

qsizetype graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

void checkMessages(const QByteArray& bytes) {
    fuzz::checkRecordRoundTrip<QList<TeamMessage>>(bytes);
    QList<TeamMessage> messages;
    try {
        messages = decodeJsonBytes<QList<TeamMessage>>(bytes);
    } catch (const JsonDecodeError&) {
        return;
    }
    // Realtime frames go through Qt's reader, which refuses some texts ours takes: those never
    // arrive as changes.
    const QJsonArray objects = QJsonDocument::fromJson(bytes).array();
    const bool compareChanges = objects.size() == messages.size();
    const QDateTime now = fuzz::fixedNow();
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const TeamMessage& message = messages[i];
        JsonPath at;
        if (compareChanges) try {
            fuzz::check(TeamMessage::fromJson(JsonIn(objects.at(i).toObject(), &at)) == message,
                        "a realtime change reads as the REST reply does", QString::fromUtf8(encodeJsonBytes(message)));
        } catch (const JsonDecodeError& e) {
            fuzz::fail("a realtime change reads as the REST reply does", QString::fromUtf8(e.what()));
        }
        const TeamLastMessage latest = TeamLastMessage::fromMessage(message);
        fuzz::check(message.body.startsWith(latest.body), "the latest message starts the body", message.body);
        fuzz::check(graphemes(latest.body) <= TeamLastMessage::kBodyCharacters, "the latest message is cut short",
                    latest.body);
        fuzz::check(latest.createdAt == message.shownAt(), "the latest message stands where the message does");
        fuzz::check(!message.isWaiting(now) || message.scheduled, "only a scheduled message waits");
        const QString preview = message.preview();
        if (!message.body.trimmed().isEmpty() || !message.attachments.isEmpty())
            fuzz::check(!preview.isEmpty(), "a message with text or files has a preview");
        for (const TeamAttachment& file : message.attachments) file.isImage();
    }
}

}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    const qsizetype end = bytes.indexOf('\n');
    const QByteArray first = end < 0 ? QByteArray() : bytes.left(end);
    const QByteArray rest = end < 0 ? QByteArray() : bytes.mid(end + 1);
    if (first == "reactions") fuzz::checkRecordRoundTrip<QList<TeamReaction>>(rest);
    else if (first == "pins") fuzz::checkRecordRoundTrip<QList<TeamPin>>(rest);
    else if (first == "rooms") fuzz::checkRecordRoundTrip<QList<TeamChannel>>(rest);
    else if (first == "members") fuzz::checkRecordRoundTrip<QList<TeamChannelMember>>(rest);
    else if (first == "calls") fuzz::checkRecordRoundTrip<QList<TeamCall>>(rest);
    else if (first == "presence") fuzz::checkRecordRoundTrip<QList<TeamPresence>>(rest);
    else if (first == "latest") readOnly<TeamLastMessage>(rest);
    else if (first == "catch-up") readOnly<TeamCatchUp>(rest);
    else checkMessages(bytes);
}
