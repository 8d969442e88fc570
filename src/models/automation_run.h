#pragma once
// Runs of automation rules as the backend records them; the client only reads them.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/coding_extras.h"

namespace velmora {

enum class AutomationRunStatus { queued, running, done, error, awaiting };

template <>
struct EnumTable<AutomationRunStatus> {
    static constexpr std::array values{EnumCase{AutomationRunStatus::queued, "queued"}, EnumCase{AutomationRunStatus::running, "running"},
                                       EnumCase{AutomationRunStatus::done, "done"}, EnumCase{AutomationRunStatus::error, "error"},
                                       EnumCase{AutomationRunStatus::awaiting, "awaiting"}};
    static constexpr AutomationRunStatus fallback = AutomationRunStatus::queued;
};

struct AutomationStepLog {
    QString type;  // the step's type as the backend logged it
    bool ok = true;
    std::optional<QString> result;
    std::optional<QString> error;

    static AutomationStepLog fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AutomationStepLog&, const AutomationStepLog&) = default;
};
size_t qHash(const AutomationStepLog& value, size_t seed = 0);

struct AutomationRun {
    QUuid id;
    std::optional<QUuid> automationId;
    std::optional<QUuid> workspaceId;
    AutomationRunStatus status = AutomationRunStatus::queued;
    qint64 depth = 0;
    QList<AutomationStepLog> stepsLog;  // empty when unreadable
    std::optional<QString> error;
    // A wait for approval: which step waits, what it would do, when the wait lapses.
    std::optional<qint64> pendingStep;
    std::optional<QString> pendingSummary;
    std::optional<QDateTime> expiresAt;
    QDateTime createdAt;  // the moment of decoding when the row has none
    std::optional<QDateTime> finishedAt;
    std::optional<QString> automationName;  // "name" of the embedded "automation" object

    // One line: what the steps did, or where the run stands.
    QString summary() const;

    static AutomationRun fromJson(const JsonIn& in);
    friend bool operator==(const AutomationRun&, const AutomationRun&) = default;
};
size_t qHash(const AutomationRun& value, size_t seed = 0);

}  // namespace velmora
