#pragma once
// How AI members learn from the people who use their work: verdicts on runs, lessons, and the
// statistics and weekly trend of an AI member.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

enum class AiFeedbackVerdict { good, fixed, bad };
enum class AiLessonScope { member, workspace };
enum class AiLessonStatus { proposed, active, paused, retired };
enum class AiLessonOrigin { distilled, manual };

template <>
struct EnumTable<AiFeedbackVerdict> {
    static constexpr std::array values{EnumCase{AiFeedbackVerdict::good, "good"}, EnumCase{AiFeedbackVerdict::fixed, "fixed"},
                                       EnumCase{AiFeedbackVerdict::bad, "bad"}};
    static constexpr AiFeedbackVerdict fallback = AiFeedbackVerdict::fixed;
};
template <>
struct EnumTable<AiLessonScope> {
    static constexpr std::array values{EnumCase{AiLessonScope::member, "member"}, EnumCase{AiLessonScope::workspace, "workspace"}};
    static constexpr AiLessonScope fallback = AiLessonScope::member;
};
template <>
struct EnumTable<AiLessonStatus> {
    static constexpr std::array values{EnumCase{AiLessonStatus::proposed, "proposed"}, EnumCase{AiLessonStatus::active, "active"},
                                       EnumCase{AiLessonStatus::paused, "paused"}, EnumCase{AiLessonStatus::retired, "retired"}};
    static constexpr AiLessonStatus fallback = AiLessonStatus::proposed;
};
template <>
struct EnumTable<AiLessonOrigin> {
    static constexpr std::array values{EnumCase{AiLessonOrigin::distilled, "distilled"}, EnumCase{AiLessonOrigin::manual, "manual"}};
    static constexpr AiLessonOrigin fallback = AiLessonOrigin::distilled;
};

// Paused and retired lessons stay listed, struck through.
bool isSetAside(AiLessonStatus status);

struct AiRunFeedback {
    QUuid id;
    QUuid runId;
    QUuid workspaceId;
    QUuid aiMemberId;
    QUuid taskId;
    QUuid authorId;
    AiFeedbackVerdict verdict = AiFeedbackVerdict::fixed;
    QList<QString> tags;
    std::optional<QString> comment;
    std::optional<QString> correctedOutput;  // the version the person used instead
    std::optional<QDateTime> distilledAt;
    QDateTime createdAt;  // the moment of decoding when the row has none
    std::optional<QDateTime> updatedAt;

    static AiRunFeedback fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AiRunFeedback&, const AiRunFeedback&) = default;
};
size_t qHash(const AiRunFeedback& value, size_t seed = 0);

// What the feedback control hands to its submit action.
struct AiFeedbackDraft {
    AiFeedbackVerdict verdict = AiFeedbackVerdict::good;
    QList<QString> tags;
    std::optional<QString> comment;
    std::optional<QString> correctedOutput;
};

struct AiLesson {
    QUuid id;
    QUuid workspaceId;
    AiLessonScope scope = AiLessonScope::member;
    std::optional<QUuid> aiMemberId;
    QString rule;
    std::optional<QString> rationale;
    QList<QUuid> sourceFeedbackIds;
    AiLessonStatus status = AiLessonStatus::proposed;
    AiLessonOrigin origin = AiLessonOrigin::distilled;
    qint64 timesApplied = 0;
    qint64 goodAfter = 0;
    qint64 badAfter = 0;
    std::optional<QUuid> decidedBy;
    std::optional<QDateTime> decidedAt;
    QDateTime createdAt;  // the moment of decoding when the row has none
    std::optional<QDateTime> updatedAt;

    static AiLesson fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AiLesson&, const AiLesson&) = default;
};
size_t qHash(const AiLesson& value, size_t seed = 0);

struct AiMemberStats {
    QUuid aiMemberId;
    qint64 runsTotal = 0;
    qint64 runsDone = 0;
    qint64 runsFailed = 0;
    qint64 feedbackCount = 0;
    qint64 goodCount = 0;
    qint64 fixedCount = 0;
    qint64 badCount = 0;
    std::optional<double> goodRate;  // percentage 0-100; none when nothing is rated
    std::optional<double> goodRateRecent;
    double costUsd30d = 0;
    qint64 activeLessons = 0;
    qint64 proposedLessons = 0;
    std::optional<QDateTime> lastRunAt;

    static AiMemberStats fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AiMemberStats&, const AiMemberStats&) = default;
};
size_t qHash(const AiMemberStats& value, size_t seed = 0);

struct AiMemberTrendPoint {
    QDateTime weekStart;
    qint64 runs = 0;
    qint64 good = 0;
    qint64 rated = 0;

    static AiMemberTrendPoint fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AiMemberTrendPoint&, const AiMemberTrendPoint&) = default;
};
size_t qHash(const AiMemberTrendPoint& value, size_t seed = 0);

}  // namespace velmora
