#pragma once
// What a teammate's page and an AI member's page read beyond the shared repositories: the
// projects a person leads, the blocks booked for their tasks, an AI member's runs, the feedback
// on them, its usage this period, its role's examples, and knowledge titles by id. Not a member
// of the bundle: the Team view builds one per page.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/ai_learning.h"
#include "models/ai_member_credits.h"
#include "models/ai_run.h"
#include "models/coding_extras.h"

namespace velmora {

class SupabaseClient;

// One block of time booked for a person's task.
struct MemberTaskBlock {
    QUuid taskId;
    QDateTime startTime;
    QDateTime endTime;
    std::optional<QString> title;

    static MemberTaskBlock fromJson(const JsonIn& in);
    friend bool operator==(const MemberTaskBlock&, const MemberTaskBlock&) = default;
};
size_t qHash(const MemberTaskBlock& value, size_t seed = 0);

// What a role preset offers an AI member as examples.
struct AiRoleSamples {
    QStringList sampleTasks;  // empty when the preset has none
    std::optional<QString> sampleTask;
    std::optional<QString> blurb;

    friend bool operator==(const AiRoleSamples&, const AiRoleSamples&) = default;
};
size_t qHash(const AiRoleSamples& value, size_t seed = 0);

// Every failure comes back as AppError.
class MemberPageRepositoring {
public:
    virtual ~MemberPageRepositoring() = default;
    virtual QCoro::Task<QSet<QUuid>> leadProjectIds(QUuid workspaceId, QUuid userId) = 0;
    // In the backend's order, as it gives them.
    virtual QCoro::Task<QList<MemberTaskBlock>> taskBlocks(QUuid workspaceId, QUuid userId, QDateTime rangeStart,
                                                           QDateTime rangeEnd) = 0;
    // Newest first; the limit goes out unchanged.
    virtual QCoro::Task<QList<AiRun>> runs(QUuid workspaceId, QUuid aiMemberId, qint64 limit) = 0;
    // Newest first, at most 1000.
    virtual QCoro::Task<QList<AiRunFeedback>> feedback(QUuid workspaceId, QUuid aiMemberId) = 0;
    // The first row the backend reports, none when it reports none.
    virtual QCoro::Task<std::optional<AiMemberCredits>> credits(QUuid workspaceId, QUuid aiMemberId) = 0;
    // The first preset whose title matches regardless of letter case; none without one.
    virtual QCoro::Task<std::optional<AiRoleSamples>> roleSamples(QString roleTitle) = 0;
    // Titles of the first 200 ids (the rest are not asked for); a null title reads as "".
    virtual QCoro::Task<QHash<QUuid, QString>> knowledgeTitles(QList<QUuid> ids) = 0;
};

class SupabaseMemberPageRepository final : public MemberPageRepositoring {
public:
    static constexpr qsizetype maxKnowledgeTitles = 200;

    explicit SupabaseMemberPageRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QSet<QUuid>> leadProjectIds(QUuid workspaceId, QUuid userId) override;
    QCoro::Task<QList<MemberTaskBlock>> taskBlocks(QUuid workspaceId, QUuid userId, QDateTime rangeStart,
                                                   QDateTime rangeEnd) override;
    QCoro::Task<QList<AiRun>> runs(QUuid workspaceId, QUuid aiMemberId, qint64 limit) override;
    QCoro::Task<QList<AiRunFeedback>> feedback(QUuid workspaceId, QUuid aiMemberId) override;
    QCoro::Task<std::optional<AiMemberCredits>> credits(QUuid workspaceId, QUuid aiMemberId) override;
    QCoro::Task<std::optional<AiRoleSamples>> roleSamples(QString roleTitle) override;
    QCoro::Task<QHash<QUuid, QString>> knowledgeTitles(QList<QUuid> ids) override;

private:
    SupabaseClient& client_;
};

}  // namespace velmora
