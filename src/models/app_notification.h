#pragma once
// One row of a person's in-app notification feed, with the actor's profile embedded.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/profile.h"

namespace velmora {

struct AppNotification {
    QUuid id;
    QUuid userId;  // the recipient
    std::optional<QUuid> actorId;
    QString type;  // as the backend names it; no fixed set here
    QString title;
    std::optional<QString> body;
    std::optional<QUuid> taskId;
    std::optional<QUuid> projectId;
    std::optional<QDateTime> readAt;  // absent while unread
    std::optional<QDateTime> createdAt;
    std::optional<Profile> actor;  // may be missing even with an actorId, or differ from it

    static AppNotification fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AppNotification&, const AppNotification&) = default;

    bool isUnread() const { return !readAt.has_value(); }
};
size_t qHash(const AppNotification& value, size_t seed = 0);

}  // namespace velmora
