#pragma once
// One step of a task's checklist, and the body that adds one.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

struct ChecklistItem {
    QUuid id;
    QUuid taskId;
    QString title;
    bool isCompleted = false;
    std::optional<QDateTime> completedAt;
    std::optional<qint64> sortOrder;
    std::optional<QDateTime> createdAt;

    static ChecklistItem fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const ChecklistItem&, const ChecklistItem&) = default;
};
size_t qHash(const ChecklistItem& value, size_t seed = 0);

struct ChecklistItemInsert {
    QUuid taskId;
    QString title;  // already trimmed by the caller
    std::optional<qint64> sortOrder;

    void toJson(JsonOut& out) const;
};

}  // namespace velmora
