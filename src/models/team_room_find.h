#pragma once
// What the AI found in a room when asked in words: its answer and the messages it points to.
// Only a reply that is not an object fails; anything else unreadable reads as nothing found.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/coding_extras.h"

namespace velmora {

struct TeamRoomFind {
    struct Found {
        QUuid messageId;
        QUuid channelId;
        std::optional<QUuid> threadRootId;  // none for a message of the main conversation

        static Found fromJson(const JsonIn& in);
        friend bool operator==(const Found&, const Found&) = default;
    };

    QString answer;      // empty when the reply had none (or not as text)
    QList<Found> found;  // empty when missing, or when any one element is unreadable

    // Nothing to show: no words beyond blanks and line breaks, and no message.
    bool isEmpty() const;

    static TeamRoomFind fromJson(const JsonIn& in);
    friend bool operator==(const TeamRoomFind&, const TeamRoomFind&) = default;
};

}  // namespace velmora
