#pragma once
// The workspace's achievements: unlocked badges and their catalogue, the activity feed with its
// reactions, and the points leaderboard.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/profile.h"

namespace velmora {

enum class BadgeKey { firstBlood, sniper, marathon, backlogBuster, teamPlayer, unknown };
enum class LeaderboardPeriod { week, month, all };
enum class ActivityEventType { badgeUnlocked, streakMilestone, unknown };

template <>
struct EnumTable<BadgeKey> {
    static constexpr std::array values{EnumCase{BadgeKey::firstBlood, "first_blood"}, EnumCase{BadgeKey::sniper, "sniper"},
                                       EnumCase{BadgeKey::marathon, "marathon"},      EnumCase{BadgeKey::backlogBuster, "backlog_buster"},
                                       EnumCase{BadgeKey::teamPlayer, "team_player"}, EnumCase{BadgeKey::unknown, "unknown"}};
    static constexpr BadgeKey fallback = BadgeKey::unknown;
};
// Not decoded: its raw value is the "p_period" parameter of the leaderboard procedure.
template <>
struct EnumTable<LeaderboardPeriod> {
    static constexpr std::array values{EnumCase{LeaderboardPeriod::week, "week"}, EnumCase{LeaderboardPeriod::month, "month"},
                                       EnumCase{LeaderboardPeriod::all, "all"}};
};
template <>
struct EnumTable<ActivityEventType> {
    static constexpr std::array values{EnumCase{ActivityEventType::badgeUnlocked, "badge_unlocked"},
                                       EnumCase{ActivityEventType::streakMilestone, "streak_milestone"},
                                       EnumCase{ActivityEventType::unknown, "unknown"}};
    static constexpr ActivityEventType fallback = ActivityEventType::unknown;
};

QString label(LeaderboardPeriod period);

// One entry of the badge catalogue.
struct BadgeMeta {
    BadgeKey key;
    QString emoji;
    QString label;
    QString requirement;
    qint64 xp;

    static const QList<BadgeMeta>& all();  // five entries; none for `unknown`
    static const BadgeMeta* find(BadgeKey key);
};

struct UserBadge {
    QUuid id;
    QUuid workspaceId;
    QUuid userId;
    BadgeKey badgeKey = BadgeKey::unknown;
    std::optional<QDateTime> unlockedAt;

    static UserBadge fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const UserBadge&, const UserBadge&) = default;
};
size_t qHash(const UserBadge& value, size_t seed = 0);

struct LeaderboardEntry {
    QUuid userId;
    std::optional<QString> fullName;
    std::optional<QString> avatarUrl;
    qint64 points = 0;
    qint64 rank = 0;

    QString displayName() const;

    static LeaderboardEntry fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const LeaderboardEntry&, const LeaderboardEntry&) = default;
};
size_t qHash(const LeaderboardEntry& value, size_t seed = 0);

struct ActivityReactionRow {
    QString emoji;
    QUuid userId;

    static ActivityReactionRow fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
};

// A row of activity_events with the actor's profile and the reactions embedded.
struct ActivityEventRow {
    QUuid id;
    ActivityEventType type = ActivityEventType::unknown;
    std::optional<BadgeKey> badgeKey;
    std::optional<qint64> detail;  // days of a streak milestone
    std::optional<QDateTime> createdAt;
    std::optional<Profile> actor;
    std::optional<QList<ActivityReactionRow>> reactions;

    static ActivityEventRow fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
};

// The reactions of one emoji on one feed item.
struct ReactionSummary {
    QString emoji;
    qint64 count = 0;
    bool mine = false;

    friend bool operator==(const ReactionSummary&, const ReactionSummary&) = default;
};
size_t qHash(const ReactionSummary& value, size_t seed = 0);

struct ActivityFeedItem {
    QUuid id;
    ActivityEventType type = ActivityEventType::unknown;
    std::optional<BadgeKey> badgeKey;
    std::optional<qint64> detail;
    std::optional<QDateTime> createdAt;
    QString actorName;
    std::optional<Profile> actor;
    QList<ReactionSummary> reactions;  // grouped by emoji, first-seen order

    static ActivityFeedItem fromRow(const ActivityEventRow& row, const std::optional<QUuid>& currentUserId);
    static QList<ActivityFeedItem> itemsFrom(const QList<ActivityEventRow>& rows, const std::optional<QUuid>& currentUserId);

    QString emoji() const;
    QString summary() const;
};

}  // namespace velmora
