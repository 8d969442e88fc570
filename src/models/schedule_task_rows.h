#pragma once
// The light task rows a person's calendar lists under each day: tasks finished, and open tasks
// due, each with its project's colour.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "models/coding_extras.h"

namespace velmora {

struct DoneTask {
    QUuid id;
    QString title;
    QDateTime completedAt;
    std::optional<QString> colorHex;  // the project's "color", as stored

    static DoneTask fromJson(const JsonIn& in);
    friend bool operator==(const DoneTask&, const DoneTask&) = default;
};
size_t qHash(const DoneTask& value, size_t seed = 0);

struct DueTask {
    QUuid id;
    QString title;
    QDateTime deadline;
    std::optional<QString> colorHex;

    static DueTask fromJson(const JsonIn& in);
    friend bool operator==(const DueTask&, const DueTask&) = default;
};
size_t qHash(const DueTask& value, size_t seed = 0);

}  // namespace velmora
