#pragma once
// The answer of the remote procedure "nudge_task": who was nudged about which task.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"

namespace velmora {

struct NudgeOutcome {
    struct NudgedTask {
        QUuid id;
        QString title;
        TaskPriority priority = TaskPriority::medium;
        std::optional<QString> deadline;  // exactly as the backend sends it

        static NudgedTask fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const NudgedTask&, const NudgedTask&) = default;
    };
    struct Recipient {
        QUuid id;
        std::optional<QString> email;
        std::optional<QString> fullName;

        static Recipient fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const Recipient&, const Recipient&) = default;
    };

    std::optional<NudgedTask> task;
    std::optional<QString> actorName;
    QList<Recipient> recipients;
    qint64 assigneeCount = 0;
    qint64 nudgedCount = 0;
    qint64 nudgeCount = 0;
    bool throttled = false;

    static NudgeOutcome fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const NudgeOutcome&, const NudgeOutcome&) = default;
};

}  // namespace velmora
