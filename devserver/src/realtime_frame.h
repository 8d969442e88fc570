#pragma once
// The frames of the realtime socket as the server reads and writes them: serializer 2.0.0
// arrays [join_ref, ref, topic, event, payload] and 1.0.0 objects {topic, event, payload, ref,
// join_ref}. A client chooses the form when it connects (vsn=2.0.0) and keeps it.
#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace velmora::devserver {

struct RealtimeFrame {
    QString topic;
    QString event;
    QJsonValue payload;          // as sent (null when left out): an object, or whatever a client put there
    std::optional<QString> ref;  // a number reads as its text; none when missing or of another kind
    QJsonValue joinRef;          // as sent, any value; null when none

    // None for text that is neither form (the frame is then dropped).
    static std::optional<RealtimeFrame> parse(const QString& text);
    // The frame in one of the two forms; no ref is written as null, no join ref as null in an
    // array and not at all in an object.
    QByteArray encode(bool arrays) const;
    friend bool operator==(const RealtimeFrame&, const RealtimeFrame&) = default;
};

}  // namespace velmora::devserver
