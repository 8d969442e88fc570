#include "models/ai_learning.h"

#include "foundation/hashing.h"
#include "models/decoding_context.h"

using namespace Qt::StringLiterals;

namespace velmora {

bool isSetAside(AiLessonStatus status) {
    return status == AiLessonStatus::paused || status == AiLessonStatus::retired;
}

AiRunFeedback AiRunFeedback::fromJson(const JsonIn& in) {
    AiRunFeedback f;
    f.id = in.required<QUuid>("id"_L1);
    f.runId = in.required<QUuid>("run_id"_L1);
    f.workspaceId = in.required<QUuid>("workspace_id"_L1);
    f.aiMemberId = in.required<QUuid>("ai_member_id"_L1);
    f.taskId = in.required<QUuid>("task_id"_L1);
    f.authorId = in.required<QUuid>("author_id"_L1);
    f.verdict = in.defaulted<AiFeedbackVerdict>("verdict"_L1, AiFeedbackVerdict::fixed);
    f.tags = in.defaulted<QList<QString>>("tags"_L1, {});
    f.comment = in.optional<QString>("comment"_L1);
    f.correctedOutput = in.optional<QString>("corrected_output"_L1);
    f.distilledAt = in.optional<QDateTime>("distilled_at"_L1);
    const auto created = in.optional<QDateTime>("created_at"_L1);
    f.createdAt = created ? *created : decodingNow();
    f.updatedAt = in.optional<QDateTime>("updated_at"_L1);
    return f;
}

void AiRunFeedback::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("run_id"_L1, runId);
    out.write("workspace_id"_L1, workspaceId);
    out.write("ai_member_id"_L1, aiMemberId);
    out.write("task_id"_L1, taskId);
    out.write("author_id"_L1, authorId);
    out.write("verdict"_L1, verdict);
    out.write("tags"_L1, tags);
    out.writeIfPresent("comment"_L1, comment);
    out.writeIfPresent("corrected_output"_L1, correctedOutput);
    out.writeIfPresent("distilled_at"_L1, distilledAt);
    out.write("created_at"_L1, createdAt);
    out.writeIfPresent("updated_at"_L1, updatedAt);
}

size_t qHash(const AiRunFeedback& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.runId).add(v.workspaceId).add(v.aiMemberId).add(v.taskId).add(v.authorId).add(v.verdict).add(v.tags)
        .add(v.comment).add(v.correctedOutput).add(v.distilledAt).add(v.createdAt).add(v.updatedAt)
        .result();
}

AiLesson AiLesson::fromJson(const JsonIn& in) {
    AiLesson l;
    l.id = in.required<QUuid>("id"_L1);
    l.workspaceId = in.required<QUuid>("workspace_id"_L1);
    l.scope = in.defaulted<AiLessonScope>("scope"_L1, AiLessonScope::member);
    l.aiMemberId = in.optional<QUuid>("ai_member_id"_L1);
    l.rule = in.defaulted<QString>("rule"_L1, QString());
    l.rationale = in.optional<QString>("rationale"_L1);
    l.sourceFeedbackIds = in.tolerantOr<QList<QUuid>>("source_feedback_ids"_L1, {});
    l.status = in.defaulted<AiLessonStatus>("status"_L1, AiLessonStatus::proposed);
    l.origin = in.defaulted<AiLessonOrigin>("origin"_L1, AiLessonOrigin::distilled);
    l.timesApplied = in.defaulted<qint64>("times_applied"_L1, 0);
    l.goodAfter = in.defaulted<qint64>("good_after"_L1, 0);
    l.badAfter = in.defaulted<qint64>("bad_after"_L1, 0);
    l.decidedBy = in.optional<QUuid>("decided_by"_L1);
    l.decidedAt = in.optional<QDateTime>("decided_at"_L1);
    const auto created = in.optional<QDateTime>("created_at"_L1);
    l.createdAt = created ? *created : decodingNow();
    l.updatedAt = in.optional<QDateTime>("updated_at"_L1);
    return l;
}

void AiLesson::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("scope"_L1, scope);
    out.writeIfPresent("ai_member_id"_L1, aiMemberId);
    out.write("rule"_L1, rule);
    out.writeIfPresent("rationale"_L1, rationale);
    out.write("source_feedback_ids"_L1, sourceFeedbackIds);
    out.write("status"_L1, status);
    out.write("origin"_L1, origin);
    out.write("times_applied"_L1, timesApplied);
    out.write("good_after"_L1, goodAfter);
    out.write("bad_after"_L1, badAfter);
    out.writeIfPresent("decided_by"_L1, decidedBy);
    out.writeIfPresent("decided_at"_L1, decidedAt);
    out.write("created_at"_L1, createdAt);
    out.writeIfPresent("updated_at"_L1, updatedAt);
}

size_t qHash(const AiLesson& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.workspaceId).add(v.scope).add(v.aiMemberId).add(v.rule).add(v.rationale).add(v.sourceFeedbackIds)
        .add(v.status).add(v.origin).add(v.timesApplied).add(v.goodAfter).add(v.badAfter).add(v.decidedBy).add(v.decidedAt)
        .add(v.createdAt).add(v.updatedAt)
        .result();
}

AiMemberStats AiMemberStats::fromJson(const JsonIn& in) {
    return {
        .aiMemberId = in.required<QUuid>("ai_member_id"_L1),
        .runsTotal = in.defaulted<qint64>("runs_total"_L1, 0),
        .runsDone = in.defaulted<qint64>("runs_done"_L1, 0),
        .runsFailed = in.defaulted<qint64>("runs_failed"_L1, 0),
        .feedbackCount = in.defaulted<qint64>("feedback_count"_L1, 0),
        .goodCount = in.defaulted<qint64>("good_count"_L1, 0),
        .fixedCount = in.defaulted<qint64>("fixed_count"_L1, 0),
        .badCount = in.defaulted<qint64>("bad_count"_L1, 0),
        .goodRate = in.optional<double>("good_rate"_L1),
        .goodRateRecent = in.optional<double>("good_rate_recent"_L1),
        .costUsd30d = in.defaulted<double>("cost_usd_30d"_L1, 0),
        .activeLessons = in.defaulted<qint64>("active_lessons"_L1, 0),
        .proposedLessons = in.defaulted<qint64>("proposed_lessons"_L1, 0),
        .lastRunAt = in.optional<QDateTime>("last_run_at"_L1),
    };
}

void AiMemberStats::toJson(JsonOut& out) const {
    out.write("ai_member_id"_L1, aiMemberId);
    out.write("runs_total"_L1, runsTotal);
    out.write("runs_done"_L1, runsDone);
    out.write("runs_failed"_L1, runsFailed);
    out.write("feedback_count"_L1, feedbackCount);
    out.write("good_count"_L1, goodCount);
    out.write("fixed_count"_L1, fixedCount);
    out.write("bad_count"_L1, badCount);
    out.writeIfPresent("good_rate"_L1, goodRate);
    out.writeIfPresent("good_rate_recent"_L1, goodRateRecent);
    out.write("cost_usd_30d"_L1, costUsd30d);
    out.write("active_lessons"_L1, activeLessons);
    out.write("proposed_lessons"_L1, proposedLessons);
    out.writeIfPresent("last_run_at"_L1, lastRunAt);
}

size_t qHash(const AiMemberStats& v, size_t seed) {
    return Hasher(seed)
        .add(v.aiMemberId).add(v.runsTotal).add(v.runsDone).add(v.runsFailed).add(v.feedbackCount).add(v.goodCount)
        .add(v.fixedCount).add(v.badCount).add(v.goodRate).add(v.goodRateRecent).add(v.costUsd30d).add(v.activeLessons)
        .add(v.proposedLessons).add(v.lastRunAt)
        .result();
}

AiMemberTrendPoint AiMemberTrendPoint::fromJson(const JsonIn& in) {
    return {
        .weekStart = in.required<QDateTime>("week_start"_L1),
        .runs = in.defaulted<qint64>("runs"_L1, 0),
        .good = in.defaulted<qint64>("good"_L1, 0),
        .rated = in.defaulted<qint64>("rated"_L1, 0),
    };
}

void AiMemberTrendPoint::toJson(JsonOut& out) const {
    out.write("week_start"_L1, weekStart);
    out.write("runs"_L1, runs);
    out.write("good"_L1, good);
    out.write("rated"_L1, rated);
}

size_t qHash(const AiMemberTrendPoint& v, size_t seed) {
    return Hasher(seed).add(v.weekStart).add(v.runs).add(v.good).add(v.rated).result();
}

}  // namespace velmora
