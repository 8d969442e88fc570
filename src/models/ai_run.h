#pragma once
// One piece of work an AI member does on a task, with the tool calls it made.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

enum class AiRunStatus { queued, running, done, failed };

template <>
struct EnumTable<AiRunStatus> {
    static constexpr std::array values{EnumCase{AiRunStatus::queued, "queued"}, EnumCase{AiRunStatus::running, "running"},
                                       EnumCase{AiRunStatus::done, "done"}, EnumCase{AiRunStatus::failed, "failed"}};
    static constexpr AiRunStatus fallback = AiRunStatus::queued;
};

struct AiToolCall {
    QString tool;
    std::optional<QString> action;
    QString connection;
    std::optional<QUuid> connectionId;
    bool ok = true;
    QString summary;

    static AiToolCall fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AiToolCall&, const AiToolCall&) = default;
};
size_t qHash(const AiToolCall& value, size_t seed = 0);

struct AiRun {
    QUuid id;
    QUuid workspaceId;
    QUuid taskId;
    QUuid aiMemberId;
    std::optional<QUuid> requestedBy;
    AiRunStatus status = AiRunStatus::queued;
    std::optional<QString> output;
    std::optional<QString> error;
    std::optional<QUuid> followupTaskId;
    std::optional<QString> model;
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    std::optional<double> costUsd;
    QList<AiToolCall> toolCalls;       // all or nothing: one bad call empties the list
    std::optional<QUuid> revisionOf;   // the run this one revises
    QList<QUuid> knowledgeUsed;        // all or nothing
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;
    QDateTime createdAt;  // the moment of decoding when the row has none

    // Done with a non-empty output (white space counts).
    bool hasResult() const;

    static AiRun fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AiRun&, const AiRun&) = default;
};
size_t qHash(const AiRun& value, size_t seed = 0);

}  // namespace velmora
