#pragma once
// Runs of a playbook: the stored run, and the summary with progress counters that the
// Playbooks tab lists.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

class UuidSource;

struct PlaybookRun {
    QUuid id;
    // A row without it gets a fresh random id, which is not the run's real workspace.
    QUuid workspaceId;
    std::optional<QUuid> templateId;
    QUuid projectId;
    QString name;
    bool isPaused = false;
    std::optional<QDateTime> dismissedAt;
    std::optional<QUuid> startedBy;
    std::optional<QDateTime> createdAt;

    static PlaybookRun fromJson(const JsonIn& in);
    static PlaybookRun fromJson(const JsonIn& in, UuidSource& uuids);
    void toJson(JsonOut& out) const;
    friend bool operator==(const PlaybookRun&, const PlaybookRun&) = default;
};
size_t qHash(const PlaybookRun& value, size_t seed = 0);

struct PlaybookRunSummary {
    QUuid id;
    std::optional<QUuid> templateId;
    QUuid projectId;
    QString projectName = QStringLiteral("Inbox");
    QString name;
    bool isPaused = false;
    std::optional<QDateTime> dismissedAt;
    std::optional<QUuid> startedBy;
    std::optional<QDateTime> createdAt;
    qint64 totalSteps = 0;
    qint64 doneSteps = 0;
    qint64 aiQueued = 0;
    qint64 aiRunning = 0;
    qint64 aiFailed = 0;

    static PlaybookRunSummary fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const PlaybookRunSummary&, const PlaybookRunSummary&) = default;
};
size_t qHash(const PlaybookRunSummary& value, size_t seed = 0);

}  // namespace velmora
