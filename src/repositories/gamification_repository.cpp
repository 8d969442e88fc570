#include "repositories/gamification_repository.h"

#include <QJsonObject>

#include "backend/app_error.h"
#include "backend/backend_errors.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
const QString kReactions = u"activity_reactions"_s;

QJsonObject reactionRow(const QUuid& activityId, const QUuid& userId, const QString& emoji) {
    return {{u"activity_id"_s, uuidUpper(activityId)}, {u"user_id"_s, uuidUpper(userId)}, {u"emoji"_s, emoji}};
}
}  // namespace

const QString& SupabaseGamificationRepository::feedColumns() {
    static const QString columns = u"id, type, badge_key, detail, created_at,\n"
                                   "actor:profiles(id, full_name, avatar_url),\n"
                                   "reactions:activity_reactions(emoji, user_id)"_s;
    return columns;
}

bool SupabaseGamificationRepository::isUniqueViolation(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError& e) {
        return e.code() == u"23505"_s;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what()).contains(u"23505"_s);
    } catch (...) {
        return false;
    }
}

QCoro::Task<QList<LeaderboardEntry>> SupabaseGamificationRepository::leaderboard(QUuid workspaceId, LeaderboardPeriod period) {
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}, {u"p_period"_s, QString(rawValue(period))}};
        co_return co_await client_.rpc(u"get_workspace_leaderboard"_s, params).decode<QList<LeaderboardEntry>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<UserBadge>> SupabaseGamificationRepository::badges(QUuid workspaceId, QUuid userId) {
    try {
        co_return co_await client_.from(u"user_badges"_s)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .eq(u"user_id"_s, userId)
            .order(u"unlocked_at"_s, false, false)
            .decode<QList<UserBadge>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<qint64> SupabaseGamificationRepository::streak(QUuid workspaceId) {
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}};
        co_return co_await client_.rpc(u"get_user_streak"_s, params).decode<qint64>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<ActivityEventRow>> SupabaseGamificationRepository::activityFeed(QUuid workspaceId, qint64 limit) {
    try {
        co_return co_await client_.from(u"activity_events"_s)
            .select(feedColumns())
            .eq(u"workspace_id"_s, workspaceId)
            .order(u"created_at"_s, false, false)
            .limit(limit)
            .decode<QList<ActivityEventRow>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseGamificationRepository::addReaction(QUuid activityId, QUuid userId, QString emoji) {
    try {
        co_await client_.from(kReactions).insert(reactionRow(activityId, userId, emoji)).execute();
    } catch (...) {
        // A reaction already there: what was asked for holds.
        if (!isUniqueViolation(std::current_exception())) throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseGamificationRepository::removeReaction(QUuid activityId, QUuid userId, QString emoji) {
    try {
        co_await client_.from(kReactions)
            .delete_()
            .eq(u"activity_id"_s, activityId)
            .eq(u"user_id"_s, userId)
            .eq(u"emoji"_s, emoji)
            .returning(PostgrestBuilder::Returning::representation)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
