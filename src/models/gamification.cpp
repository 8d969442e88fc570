#include "models/gamification.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

QString label(LeaderboardPeriod period) {
    switch (period) {
    case LeaderboardPeriod::week: return u"Week"_s;
    case LeaderboardPeriod::month: return u"Month"_s;
    case LeaderboardPeriod::all: return u"All time"_s;
    }
    return {};
}

const QList<BadgeMeta>& BadgeMeta::all() {
    static const QList<BadgeMeta> catalogue{
        {BadgeKey::firstBlood, u"\U0001FA78"_s, u"First Blood"_s, u"Complete your first task."_s, 10},
        {BadgeKey::sniper, u"\U0001F3AF"_s, u"Sniper"_s, u"Close 10 tasks in a row, all on time."_s, 50},
        {BadgeKey::marathon, u"\U0001F3C3"_s, u"Marathon"_s, u"Hold your plan of the day 7 times in a row."_s, 30},
        {BadgeKey::backlogBuster, u"\U0001F9F9"_s, u"Backlog Buster"_s, u"Close a task more than 7 days overdue."_s, 20},
        {BadgeKey::teamPlayer, u"\U0001F91D"_s, u"Team Player"_s, u"Complete 5 tasks created by teammates."_s, 25},
    };
    return catalogue;
}

const BadgeMeta* BadgeMeta::find(BadgeKey key) {
    for (const BadgeMeta& meta : all())
        if (meta.key == key) return &meta;
    return nullptr;
}

UserBadge UserBadge::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .badgeKey = in.required<BadgeKey>("badge_key"_L1),
        .unlockedAt = in.optional<QDateTime>("unlocked_at"_L1),
    };
}

void UserBadge::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("user_id"_L1, userId);
    out.write("badge_key"_L1, badgeKey);
    out.writeIfPresent("unlocked_at"_L1, unlockedAt);
}

size_t qHash(const UserBadge& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.workspaceId).add(v.userId).add(v.badgeKey).add(v.unlockedAt).result();
}

QString LeaderboardEntry::displayName() const {
    if (fullName && !fullName->isEmpty()) return *fullName;
    return u"Unknown"_s;
}

LeaderboardEntry LeaderboardEntry::fromJson(const JsonIn& in) {
    return {
        .userId = in.required<QUuid>("user_id"_L1),
        .fullName = in.optional<QString>("full_name"_L1),
        .avatarUrl = in.optional<QString>("avatar_url"_L1),
        .points = in.required<qint64>("points"_L1),
        .rank = in.required<qint64>("rank"_L1),
    };
}

void LeaderboardEntry::toJson(JsonOut& out) const {
    out.write("user_id"_L1, userId);
    out.writeIfPresent("full_name"_L1, fullName);
    out.writeIfPresent("avatar_url"_L1, avatarUrl);
    out.write("points"_L1, points);
    out.write("rank"_L1, rank);
}

size_t qHash(const LeaderboardEntry& v, size_t seed) {
    return Hasher(seed).add(v.userId).add(v.fullName).add(v.avatarUrl).add(v.points).add(v.rank).result();
}

ActivityReactionRow ActivityReactionRow::fromJson(const JsonIn& in) {
    return {.emoji = in.required<QString>("emoji"_L1), .userId = in.required<QUuid>("user_id"_L1)};
}

void ActivityReactionRow::toJson(JsonOut& out) const {
    out.write("emoji"_L1, emoji);
    out.write("user_id"_L1, userId);
}

ActivityEventRow ActivityEventRow::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .type = in.required<ActivityEventType>("type"_L1),
        .badgeKey = in.optional<BadgeKey>("badge_key"_L1),
        .detail = in.optional<qint64>("detail"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .actor = in.optional<Profile>("actor"_L1),
        .reactions = in.optional<QList<ActivityReactionRow>>("reactions"_L1),
    };
}

void ActivityEventRow::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("type"_L1, type);
    out.writeIfPresent("badge_key"_L1, badgeKey);
    out.writeIfPresent("detail"_L1, detail);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("actor"_L1, actor);
    out.writeIfPresent("reactions"_L1, reactions);
}

size_t qHash(const ReactionSummary& v, size_t seed) {
    return Hasher(seed).add(v.emoji).add(v.count).add(v.mine).result();
}

ActivityFeedItem ActivityFeedItem::fromRow(const ActivityEventRow& row, const std::optional<QUuid>& currentUserId) {
    QList<ReactionSummary> summaries;
    for (const ActivityReactionRow& reaction : row.reactions.value_or(QList<ActivityReactionRow>{})) {
        auto it = std::find_if(summaries.begin(), summaries.end(), [&](const ReactionSummary& s) { return s.emoji == reaction.emoji; });
        if (it == summaries.end()) {
            summaries.append({reaction.emoji, 0, false});
            it = summaries.end() - 1;
        }
        ++it->count;
        if (currentUserId && reaction.userId == *currentUserId) it->mine = true;
    }
    return {
        .id = row.id,
        .type = row.type,
        .badgeKey = row.badgeKey,
        .detail = row.detail,
        .createdAt = row.createdAt,
        .actorName = row.actor ? row.actor->displayName() : u"Someone"_s,
        .actor = row.actor,
        .reactions = summaries,
    };
}

QList<ActivityFeedItem> ActivityFeedItem::itemsFrom(const QList<ActivityEventRow>& rows, const std::optional<QUuid>& currentUserId) {
    QList<ActivityFeedItem> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.append(fromRow(row, currentUserId));
    return out;
}

QString ActivityFeedItem::emoji() const {
    static const QString fire = u"\U0001F525"_s;
    static const QString medal = u"\U0001F3C5"_s;
    if (type == ActivityEventType::streakMilestone) return fire;
    if (!badgeKey) return medal;
    if (const BadgeMeta* meta = BadgeMeta::find(*badgeKey)) return meta->emoji;
    return medal;
}

QString ActivityFeedItem::summary() const {
    switch (type) {
    case ActivityEventType::badgeUnlocked:
        if (badgeKey)
            if (const BadgeMeta* meta = BadgeMeta::find(*badgeKey)) return actorName + u" unlocked "_s + meta->label;
        return actorName + u" unlocked a badge"_s;
    case ActivityEventType::streakMilestone:
        return actorName + u" hit a "_s + QString::number(detail.value_or(0)) + u"-day streak"_s;
    case ActivityEventType::unknown:
        break;
    }
    return actorName + u" reached a milestone"_s;
}

}  // namespace velmora
