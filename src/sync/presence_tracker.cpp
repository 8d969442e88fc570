#include "sync/presence_tracker.h"

#include <QCollator>

#include <algorithm>

#include "backend/realtime_channel.h"
#include "backend/realtime_client.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

std::optional<QString> textMember(const QJsonObject& state, QLatin1StringView key) {
    const QJsonValue value = state.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Each presence key carries one state per connection: the first that reads as a viewer counts.
QHash<QString, Viewer> viewersOf(const RealtimePresenceState& state) {
    QHash<QString, Viewer> viewers;
    for (auto it = state.cbegin(); it != state.cend(); ++it) {
        for (const QJsonObject& meta : it.value()) {
            if (const std::optional<Viewer> viewer = Viewer::fromState(meta)) {
                viewers.insert(it.key(), *viewer);
                break;
            }
        }
    }
    return viewers;
}

}  // namespace

std::optional<Viewer> Viewer::fromState(const QJsonObject& state) {
    const std::optional<QString> id = textMember(state, "userId"_L1);
    const std::optional<QUuid> userId = id ? parseUuid(*id) : std::nullopt;
    if (!userId) return std::nullopt;
    return Viewer{*userId, textMember(state, "fullName"_L1), textMember(state, "avatarUrl"_L1)};
}

QJsonObject Viewer::state() const {
    QJsonObject state{{u"userId"_s, uuidUpper(userId)}};
    if (fullName) state.insert(u"fullName"_s, *fullName);
    if (avatarUrl) state.insert(u"avatarUrl"_s, *avatarUrl);
    return state;
}

QString Viewer::sortName() const { return fullName && !fullName->isEmpty() ? *fullName : u"Teammate"_s; }

size_t qHash(const Viewer& viewer, size_t seed) {
    return qHashMulti(seed, viewer.userId, viewer.fullName.value_or(QString()), viewer.avatarUrl.value_or(QString()));
}

QList<Viewer> PresenceRoster::others() const {
    QHash<QUuid, Viewer> byUser;
    for (const Viewer& viewer : byKey)
        if (viewer.userId != me) byUser.insert(viewer.userId, viewer);
    QList<Viewer> list = byUser.values();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(list.begin(), list.end(), [&collator](const Viewer& a, const Viewer& b) {
        const QString an = a.sortName();
        const QString bn = b.sortName();
        if (an == bn) return uuidUpper(a.userId) < uuidUpper(b.userId);
        return collator.compare(an, bn) < 0;
    });
    return list;
}

PresenceTracker::PresenceTracker(SupabaseClient& client, QObject* parent) : QObject(parent), client_(client) {}

PresenceTracker::~PresenceTracker() { disconnect(listener_); }

QString PresenceTracker::taskKey(const QUuid& taskId) { return u"presence:task:"_s + uuidLower(taskId); }

void PresenceTracker::setOthers(const QList<Viewer>& others) {
    if (others_ == others) return;
    others_ = others;
    emit othersChanged();
}

QCoro::Task<void> PresenceTracker::join(QString key, Viewer me) {
    if (currentKey_ == key) co_return;
    QPointer<PresenceTracker> self(this);
    const quint64 attempt = ++joins_;
    co_await stop();
    if (!self) co_return;
    if (attempt != joins_) co_return;  // a newer join took over while this one left the old channel
    currentKey_ = key;
    roster_ = PresenceRoster{me.userId, {}};
    RealtimeChannelConfig config;
    config.presenceKey = uuidUpper(me.userId);
    RealtimeChannel* channel = client_.realtime().channel(key, config);
    QPointer<RealtimeChannel> mine(channel);
    channel_ = channel;
    // The changes are followed before subscribing, as the channel requires.
    listener_ = connect(channel, &RealtimeChannel::presenceDiff, this, &PresenceTracker::presenceChanged);
    bool subscribed = true;
    try {
        co_await channel->subscribe();
    } catch (...) {
        subscribed = false;
    }
    if (!self) co_return;
    if (attempt != joins_) {
        // Overtaken: this channel is nobody's any more.
        if (mine && mine != channel_) co_await dropChannel(mine);
        co_return;
    }
    if (!subscribed) {
        co_await leave();
        co_return;
    }
    try {
        co_await channel->track(me.state());
    } catch (...) {
        // Not tracked: the others are still followed.
    }
    if (self && attempt != joins_ && mine && mine != channel_) co_await self->dropChannel(mine);
}

QCoro::Task<void> PresenceTracker::dropChannel(QPointer<RealtimeChannel> channel) {
    if (!channel) co_return;
    try {
        co_await channel->untrack();
    } catch (...) {
    }
    if (channel) client_.realtime().removeChannel(channel);
}

QCoro::Task<void> PresenceTracker::leave() {
    disconnect(listener_);
    listener_ = {};
    QPointer<RealtimeChannel> channel = channel_;
    channel_ = nullptr;
    QPointer<PresenceTracker> self(this);
    if (channel) co_await dropChannel(channel);
}

QCoro::Task<void> PresenceTracker::stop() {
    QPointer<PresenceTracker> self(this);
    co_await leave();
    if (!self) co_return;
    setOthers({});
    roster_.reset();
    currentKey_.reset();
}

void PresenceTracker::presenceChanged(const RealtimePresenceDiff& diff) {
    const QHash<QString, Viewer> joined = viewersOf(diff.joins);
    // A leave takes the key away whatever viewer it held; one that does not read changes nothing.
    const QHash<QString, Viewer> left = viewersOf(diff.leaves);
    if (!roster_) return;
    PresenceRoster next = *roster_;
    for (auto it = joined.cbegin(); it != joined.cend(); ++it) next.byKey.insert(it.key(), it.value());
    for (auto it = left.cbegin(); it != left.cend(); ++it) next.byKey.remove(it.key());
    roster_ = next;
    setOthers(next.others());
}

}  // namespace velmora
