#pragma once
// The people hanging off a task: its assignees and its watchers, each row with the person's
// profile embedded under "profile" when the read asks for it.
#include <QDateTime>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/profile.h"

namespace velmora {

struct TaskAssignee {
    QUuid id;
    QUuid taskId;
    QUuid userId;
    std::optional<QUuid> assignedBy;
    std::optional<QDateTime> assignedAt;
    std::optional<Profile> profile;

    static TaskAssignee fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TaskAssignee&, const TaskAssignee&) = default;
};
size_t qHash(const TaskAssignee& value, size_t seed = 0);

struct TaskWatcher {
    QUuid id;
    QUuid taskId;
    QUuid userId;
    std::optional<QUuid> createdBy;
    std::optional<QDateTime> createdAt;
    std::optional<Profile> profile;

    static TaskWatcher fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TaskWatcher&, const TaskWatcher&) = default;
};
size_t qHash(const TaskWatcher& value, size_t seed = 0);

}  // namespace velmora
