#include "backend/realtime_channel.h"

#include <QJsonArray>
#include <QMetaMethod>
#include <QLoggingCategory>

#include <qcoro/qcorosignal.h>

#include <algorithm>

#include "backend/realtime_client.h"
#include "foundation/clock.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcChannel, "com.velmora.mac.realtime")

using Outcome = detail::RealtimePush::Outcome;

QCoro::Task<void> expireAfter(std::shared_ptr<detail::RealtimePush> push, Clock& clock, std::chrono::milliseconds timeout) {
    const CancellationToken stop = push->stopTimer;
    const bool expired = co_await clock.sleepUnlessCancelled(timeout, stop);
    if (!expired) co_return;
    push->settle(Outcome::timedOut);
}

// A presence update the server did not confirm fails the call that sent it.
void requireConfirmedPresence(const detail::RealtimePush& push) {
    if (push.outcome == Outcome::timedOut)
        throw RealtimeError(RealtimeError::Kind::timedOut, u"The presence update was not confirmed in time."_s);
    if (push.outcome == Outcome::error)
        throw RealtimeError(RealtimeError::Kind::refused, u"The presence update was refused."_s);
}

QString refOf(const QJsonObject& meta) {
    return meta.value("phx_ref"_L1).toString();
}

// The metas of `a` that `b` does not hold (matched by phx_ref), per key.
RealtimePresenceState presenceMinus(const RealtimePresenceState& a, const RealtimePresenceState& b) {
    RealtimePresenceState out;
    for (auto it = a.begin(); it != a.end(); ++it) {
        const QList<QJsonObject> other = b.value(it.key());
        QList<QJsonObject> missing;
        for (const QJsonObject& meta : it.value()) {
            const bool held = std::any_of(other.begin(), other.end(), [&](const QJsonObject& m) { return refOf(m) == refOf(meta); });
            if (!held) missing.append(meta);
        }
        if (!missing.isEmpty()) out.insert(it.key(), missing);
    }
    return out;
}
}  // namespace

RealtimeError::RealtimeError(Kind kind, QString message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(std::move(message)) {}

void detail::RealtimePush::settle(Outcome value, QJsonObject reply) {
    if (outcome != Outcome::pending) return;
    outcome = value;
    response = std::move(reply);
    stopTimer.cancel();
    emit settled();
}

RealtimeChannel::RealtimeChannel(RealtimeClient* client, QString topic, RealtimeChannelConfig config)
    : client_(client), topic_(std::move(topic)), config_(std::move(config)) {}

RealtimeChannel::~RealtimeChannel() {
    ++joinAttempt_;
    wantJoined_ = false;
    failPending(Outcome::lost);
    for (auto& [table, writer] : streams_) writer.close();
    // Tells whoever follows the status that the channel is gone.
    setStatus(RealtimeChannelStatus::closed);
}

RealtimeChannel& RealtimeChannel::onPostgresChanges(PostgresChangesBinding binding) {
    if (std::find(bindings_.begin(), bindings_.end(), binding) == bindings_.end()) bindings_.push_back(std::move(binding));
    return *this;
}

AsyncStream<RealtimeChange> RealtimeChannel::postgresChanges(const QString& table) {
    auto [writer, stream] = makeAsyncStream<RealtimeChange>();
    streams_.emplace_back(table, writer);
    return std::move(stream);
}

void RealtimeChannel::setStatus(RealtimeChannelStatus status) {
    if (status_ == status) return;
    status_ = status;
    for (const auto& wait : std::exchange(statusWaits_, {})) wait->settle(Outcome::ok);
    emit statusChanged(status);
}

QJsonObject RealtimeChannel::joinPayload() const {
    QJsonArray changes;
    for (const PostgresChangesBinding& b : bindings_) {
        QJsonObject entry{{u"event"_s, b.event}, {u"schema"_s, b.schema}, {u"table"_s, b.table}};
        if (!b.filter.isEmpty()) entry.insert(u"filter"_s, b.filter);
        changes.append(entry);
    }
    const QJsonObject config{
        {u"broadcast"_s, QJsonObject{{u"ack"_s, config_.broadcastAck}, {u"self"_s, config_.broadcastSelf}}},
        {u"presence"_s, QJsonObject{{u"enabled"_s, usesPresence()}, {u"key"_s, config_.presenceKey}}},
        {u"postgres_changes"_s, changes},
        {u"private"_s, config_.isPrivate},
    };
    return QJsonObject{{u"config"_s, config}, {u"access_token"_s, client_ ? client_->accessToken() : QString()}};
}

bool RealtimeChannel::usesPresence() const {
    return !config_.presenceKey.isEmpty() || tracked_.has_value() ||
           isSignalConnected(QMetaMethod::fromSignal(&RealtimeChannel::presenceDiff)) ||
           isSignalConnected(QMetaMethod::fromSignal(&RealtimeChannel::presenceSynced));
}

// ---- pushes ---------------------------------------------------------------------------

void RealtimeChannel::pushOnly(const QString& event, const QJsonObject& payload) {
    if (!client_) return;
    client_->send(RealtimeMessage{joinRef_, client_->makeRef(), topic_, event, payload});
}

QCoro::Task<std::shared_ptr<detail::RealtimePush>> RealtimeChannel::pushAndWait(QString event, QJsonObject payload,
                                                                                std::optional<QString> ref) {
    auto push = std::make_shared<detail::RealtimePush>();
    if (!client_) {
        push->settle(Outcome::lost);
        co_return push;
    }
    QPointer<RealtimeChannel> self(this);
    const QString pushRef = ref ? *ref : client_->makeRef();
    if (!client_->send(RealtimeMessage{joinRef_, pushRef, topic_, event, payload})) {
        push->settle(Outcome::lost);
        co_return push;
    }
    pending_.insert(pushRef, push);
    expireAfter(push, client_->clock(), client_->options().timeout);
    if (push->outcome == Outcome::pending) co_await qCoro(push.get(), &detail::RealtimePush::settled);
    if (self) pending_.remove(pushRef);
    co_return push;
}

void RealtimeChannel::failPending(Outcome outcome) {
    const auto pending = std::exchange(pending_, {});
    for (const auto& push : pending) push->settle(outcome);
}

// ---- joining --------------------------------------------------------------------------

QCoro::Task<void> RealtimeChannel::subscribe() {
    QPointer<RealtimeChannel> self(this);
    if (status_ == RealtimeChannelStatus::subscribed) co_return;
    if (status_ != RealtimeChannelStatus::subscribing) {
        wantJoined_ = true;
        setStatus(RealtimeChannelStatus::subscribing);
        startJoin();
    }
    while (self && status_ == RealtimeChannelStatus::subscribing) {
        // The wait is on an object of its own, which the frame keeps: a wait on the channel's
        // statusChanged is resumed through the channel's event queue, so it would never resume
        // once the channel is destroyed (its client going with it) while joining.
        const auto change = std::make_shared<detail::RealtimePush>();
        statusWaits_.push_back(change);
        co_await qCoro(change.get(), &detail::RealtimePush::settled);
    }
    if (!self) throw RealtimeError(RealtimeError::Kind::closed, u"The channel was removed."_s);
    switch (status_) {
    case RealtimeChannelStatus::subscribed:
        co_return;
    case RealtimeChannelStatus::timedOut:
        throw RealtimeError(RealtimeError::Kind::timedOut, u"The channel did not answer the join in time."_s);
    case RealtimeChannelStatus::channelError:
        throw RealtimeError(RealtimeError::Kind::refused, u"The channel could not be joined."_s);
    default:
        throw RealtimeError(RealtimeError::Kind::closed, u"The channel was closed."_s);
    }
}

void RealtimeChannel::startJoin() {
    if (!client_) return;
    ++joinAttempt_;
    if (client_->status() != RealtimeConnectionStatus::connected) {
        client_->channelWantsConnection();  // the join starts once the socket is open
        return;
    }
    joinLoop(joinAttempt_);
}

QCoro::Task<void> RealtimeChannel::joinLoop(quint64 attemptId) {
    QPointer<RealtimeChannel> self(this);
    QPointer<RealtimeClient> client = client_;
    if (!client) co_return;
    // A join with an expired token is refused: wait for the refresh it needs.
    co_await client->refreshAccessToken();
    if (!self || !client_ || attemptId != joinAttempt_) co_return;
    if (client_->status() != RealtimeConnectionStatus::connected) co_return;  // joins when the socket opens
    joinRef_ = client_->makeRef();
    const auto push = co_await pushAndWait(u"phx_join"_s, joinPayload(), joinRef_);
    if (!self || attemptId != joinAttempt_) co_return;
    switch (push->outcome) {
    case Outcome::ok:
        rejoinTries_ = 0;
        handleJoinReply(push->response);
        co_return;
    case Outcome::error:
        qCWarning(lcChannel) << "join refused on" << topic_ << push->response.value("reason"_L1).toString();
        setStatus(RealtimeChannelStatus::channelError);
        scheduleRejoin();
        co_return;
    case Outcome::timedOut:
        // A late answer must not leave the server streaming to a join we gave up on, and what
        // it still sends for that join (its phx_close) is not ours any more.
        pushOnly(u"phx_leave"_s, {});
        joinRef_.reset();
        setStatus(RealtimeChannelStatus::timedOut);
        scheduleRejoin();
        co_return;
    case Outcome::lost:
    case Outcome::pending:
        co_return;  // the connection went; it rejoins when the socket is back
    }
}

void RealtimeChannel::scheduleRejoin() {
    if (!wantJoined_ || !client_) return;
    const auto& delays = client_->options().rejoinDelays;
    const std::chrono::milliseconds delay =
        delays.empty() ? client_->options().reconnectDelay : delays[std::min<size_t>(size_t(rejoinTries_), delays.size() - 1)];
    ++rejoinTries_;
    rejoinLater(++joinAttempt_, delay);
}

void RealtimeChannel::handleJoinReply(const QJsonObject& response) {
    bindingIds_.clear();
    const QJsonArray server = response.value("postgres_changes"_L1).toArray();
    bool matches = server.size() == qsizetype(bindings_.size());
    for (qsizetype i = 0; matches && i < server.size(); ++i) {
        const QJsonObject s = server.at(i).toObject();
        const PostgresChangesBinding& b = bindings_[size_t(i)];
        matches = s.value("table"_L1).toString() == b.table && s.value("schema"_L1).toString() == b.schema &&
                  s.value("event"_L1).toString() == b.event && s.value("filter"_L1).toString() == b.filter;
        bindingIds_.append(s.value("id"_L1).toInteger());
    }
    if (!matches) {
        // The server would stream something other than what was asked for.
        qCWarning(lcChannel) << "server and client disagree on the table subscriptions of" << topic_;
        wantJoined_ = false;
        pushOnly(u"phx_leave"_s, {});
        setStatus(RealtimeChannelStatus::channelError);
        return;
    }
    setStatus(RealtimeChannelStatus::subscribed);
    if (tracked_)
        pushOnly(u"presence"_s, QJsonObject{{u"type"_s, u"presence"_s}, {u"event"_s, u"track"_s}, {u"payload"_s, *tracked_}});
}

QCoro::Task<void> RealtimeChannel::rejoinLater(quint64 attemptId, std::chrono::milliseconds delay) {
    QPointer<RealtimeChannel> self(this);
    if (!client_) co_return;
    Clock& clock = client_->clock();
    co_await clock.sleepFor(delay);
    if (!self || attemptId != joinAttempt_ || !wantJoined_ || !client_) co_return;
    if (client_->status() != RealtimeConnectionStatus::connected) {
        client_->channelWantsConnection();  // the join starts once the socket is open
        co_return;
    }
    setStatus(RealtimeChannelStatus::subscribing);
    joinLoop(attemptId);
}

void RealtimeChannel::unsubscribe() {
    const bool joined = status_ == RealtimeChannelStatus::subscribed || status_ == RealtimeChannelStatus::subscribing;
    wantJoined_ = false;
    ++joinAttempt_;
    if (joined) pushOnly(u"phx_leave"_s, {});
    failPending(Outcome::lost);
    presence_.clear();
    setStatus(RealtimeChannelStatus::closed);
}

void RealtimeChannel::socketOpened() {
    if (!wantJoined_) return;
    rejoinTries_ = 0;
    setStatus(RealtimeChannelStatus::subscribing);
    ++joinAttempt_;
    joinLoop(joinAttempt_);
}

void RealtimeChannel::socketLost(bool deliberate) {
    ++joinAttempt_;
    failPending(Outcome::lost);
    joinRef_.reset();
    if (!presence_.isEmpty()) {
        // Nobody is known to be here until the server says so again.
        const RealtimePresenceDiff diff{{}, std::exchange(presence_, {})};
        emit presenceDiff(diff);
        emit presenceSynced();
    }
    if (status_ == RealtimeChannelStatus::subscribed || status_ == RealtimeChannelStatus::subscribing)
        setStatus(deliberate ? RealtimeChannelStatus::closed : RealtimeChannelStatus::channelError);
}

void RealtimeChannel::sendAccessToken(const QString& token) {
    if (status_ == RealtimeChannelStatus::subscribed) pushOnly(u"access_token"_s, QJsonObject{{u"access_token"_s, token}});
}

// ---- presence -------------------------------------------------------------------------

QCoro::Task<void> RealtimeChannel::track(QJsonObject state) {
    tracked_ = state;
    if (status_ != RealtimeChannelStatus::subscribed) co_return;
    const QJsonObject payload{{u"type"_s, u"presence"_s}, {u"event"_s, u"track"_s}, {u"payload"_s, state}};
    const auto push = co_await pushAndWait(u"presence"_s, payload);
    requireConfirmedPresence(*push);
}

QCoro::Task<void> RealtimeChannel::untrack() {
    tracked_.reset();
    if (status_ != RealtimeChannelStatus::subscribed) co_return;
    const QJsonObject payload{{u"type"_s, u"presence"_s}, {u"event"_s, u"untrack"_s}};
    const auto push = co_await pushAndWait(u"presence"_s, payload);
    requireConfirmedPresence(*push);
}

void RealtimeChannel::applyPresenceState(const QJsonObject& payload) {
    RealtimePresenceState fresh = presenceStateFromJson(payload);
    const RealtimePresenceDiff diff{presenceMinus(fresh, presence_), presenceMinus(presence_, fresh)};
    presence_ = std::move(fresh);
    if (!diff.joins.isEmpty() || !diff.leaves.isEmpty()) emit presenceDiff(diff);
    emit presenceSynced();
}

// ---- incoming -------------------------------------------------------------------------

void RealtimeChannel::handleMessage(const RealtimeMessage& message) {
    // A message tied to an earlier (or abandoned) join of this topic belongs to a channel that
    // is gone.
    if (message.joinRef && (!joinRef_ || *message.joinRef != *joinRef_)) return;
    const QString& event = message.event;
    if (event == "phx_reply"_L1) {
        if (!message.ref) return;
        const auto push = pending_.value(*message.ref);
        if (!push) return;
        const bool ok = message.payload.value("status"_L1).toString() == "ok"_L1;
        push->settle(ok ? Outcome::ok : Outcome::error, message.payload.value("response"_L1).toObject());
    } else if (event == "postgres_changes"_L1) {
        const auto change = RealtimeChange::fromPayload(message.payload);
        if (!change) return;
        emit postgresChange(*change);
        std::erase_if(streams_, [&](const auto& entry) {
            return entry.first == change->table ? !entry.second.push(*change) : !entry.second.isOpen();
        });
    } else if (event == "presence_state"_L1) {
        applyPresenceState(message.payload);
    } else if (event == "presence_diff"_L1) {
        const RealtimePresenceDiff diff{presenceStateFromJson(message.payload.value("joins"_L1).toObject()),
                                        presenceStateFromJson(message.payload.value("leaves"_L1).toObject())};
        applyPresenceDiff(presence_, diff);
        emit presenceDiff(diff);
        emit presenceSynced();
    } else if (event == "phx_error"_L1) {
        failPending(Outcome::lost);
        if (status_ == RealtimeChannelStatus::subscribed || status_ == RealtimeChannelStatus::subscribing) {
            setStatus(RealtimeChannelStatus::channelError);
            scheduleRejoin();
        }
    } else if (event == "phx_close"_L1) {
        wantJoined_ = false;
        ++joinAttempt_;
        failPending(Outcome::lost);
        presence_.clear();
        setStatus(RealtimeChannelStatus::closed);
    } else if (event == "system"_L1) {
        // A system error (the change feed could not subscribe yet) is the server's to retry: it
        // later says "ok". The channel stays joined, so tokens and presence keep flowing.
        if (message.payload.value("status"_L1).toString() == "error"_L1)
            qCWarning(lcChannel) << "server reported an error on" << topic_ << message.payload.value("message"_L1).toString();
    }
}

}  // namespace velmora
