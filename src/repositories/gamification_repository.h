#pragma once
// The arena's data: the points leaderboard, a person's badges, the streak, and the activity feed
// with its emoji reactions.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <exception>

#include "models/gamification.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class GamificationRepositoring {
public:
    virtual ~GamificationRepositoring() = default;

    virtual QCoro::Task<QList<LeaderboardEntry>> leaderboard(QUuid workspaceId, LeaderboardPeriod period) = 0;
    // Newest unlocked first.
    virtual QCoro::Task<QList<UserBadge>> badges(QUuid workspaceId, QUuid userId) = 0;
    // The signed-in user's run of days in the workspace.
    virtual QCoro::Task<qint64> streak(QUuid workspaceId) = 0;
    // The newest `limit` events, each with its actor and reactions.
    virtual QCoro::Task<QList<ActivityEventRow>> activityFeed(QUuid workspaceId, qint64 limit) = 0;
    // A reaction that is already there counts as added.
    virtual QCoro::Task<void> addReaction(QUuid activityId, QUuid userId, QString emoji) = 0;
    // Removing a reaction that is not there is no failure.
    virtual QCoro::Task<void> removeReaction(QUuid activityId, QUuid userId, QString emoji) = 0;
};

class SupabaseGamificationRepository final : public GamificationRepositoring {
public:
    explicit SupabaseGamificationRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<LeaderboardEntry>> leaderboard(QUuid workspaceId, LeaderboardPeriod period) override;
    QCoro::Task<QList<UserBadge>> badges(QUuid workspaceId, QUuid userId) override;
    QCoro::Task<qint64> streak(QUuid workspaceId) override;
    QCoro::Task<QList<ActivityEventRow>> activityFeed(QUuid workspaceId, qint64 limit) override;
    QCoro::Task<void> addReaction(QUuid activityId, QUuid userId, QString emoji) override;
    QCoro::Task<void> removeReaction(QUuid activityId, QUuid userId, QString emoji) override;

    static const QString& feedColumns();
    // The backend's code 23505 (a row that is already there), or a failure whose description
    // names it.
    static bool isUniqueViolation(std::exception_ptr error);

private:
    SupabaseClient& client_;
};

}  // namespace velmora
