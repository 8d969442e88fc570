#include "backend/realtime_client.h"

#include <QLoggingCategory>
#include <QUrlQuery>

#include "backend/realtime_socket.h"
#include "foundation/clock.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcRealtime, "com.velmora.mac.realtime")
}

RealtimeClient::RealtimeClient(BackendConfig config, Clock& clock, RealtimeOptions options, SocketFactory factory,
                               QObject* parent)
    : QObject(parent), config_(std::move(config)), clock_(clock), options_(options), factory_(std::move(factory)) {
    if (!factory_) factory_ = [] { return std::make_unique<WebSocketRealtimeSocket>(); };
}

RealtimeClient::~RealtimeClient() {
    connectionStop_.cancel();
    reconnectStop_.cancel();
    idleStop_.cancel();
    for (RealtimeChannel* channel : std::as_const(channels_)) {
        channel->failPending(detail::RealtimePush::Outcome::lost);
        channel->joinAttempt_++;
    }
    qDeleteAll(channels_);
    channels_.clear();
    dropSocket();
}

QUrl RealtimeClient::socketUrl() const {
    QUrl url = config_.url;
    url.setScheme(url.scheme() == "https"_L1 ? u"wss"_s : u"ws"_s);
    QString base = url.path();
    while (base.endsWith(u'/')) base.chop(1);
    url.setPath(base + u"/realtime/v1/websocket"_s);
    QUrlQuery query;
    query.addQueryItem(u"apikey"_s, config_.anonKey);
    query.addQueryItem(u"vsn"_s, u"2.0.0"_s);
    url.setQuery(query);
    return url;
}

QString RealtimeClient::accessToken() const {
    return accessToken_ ? *accessToken_ : config_.anonKey;
}

void RealtimeClient::setAuth(std::optional<QString> accessToken) {
    if (accessToken && accessToken->isEmpty()) accessToken.reset();
    if (accessToken == accessToken_) return;
    accessToken_ = std::move(accessToken);
    const QString token = this->accessToken();
    for (RealtimeChannel* channel : std::as_const(channels_)) channel->sendAccessToken(token);
}

QCoro::Task<void> RealtimeClient::refreshAccessToken() {
    if (!tokenSource_) co_return;
    QPointer<RealtimeClient> self(this);
    const AccessTokenSource source = tokenSource_;  // a copy: its frame outlives a replacement
    std::optional<QString> token = co_await source();
    if (self) setAuth(std::move(token));
}

QString RealtimeClient::makeRef() {
    return QString::number(++nextRef_);
}

bool RealtimeClient::send(const RealtimeMessage& message) {
    if (status_ != RealtimeConnectionStatus::connected || !socket_) return false;
    socket_->sendText(message.encode());
    return true;
}

void RealtimeClient::setStatus(RealtimeConnectionStatus status) {
    if (status_ == status) return;
    status_ = status;
    emit statusChanged(status);
}

// ---- channels -------------------------------------------------------------------------

RealtimeChannel* RealtimeClient::channel(const QString& name, RealtimeChannelConfig config) {
    const QString topic = name.startsWith("realtime:"_L1) ? name : u"realtime:"_s + name;
    for (RealtimeChannel* existing : std::as_const(channels_))
        if (existing->topic() == topic) return existing;
    auto* channel = new RealtimeChannel(this, topic, std::move(config));
    channels_.append(channel);
    idleStop_.cancel();
    return channel;
}

QList<RealtimeChannel*> RealtimeClient::channels() const {
    return channels_;
}

void RealtimeClient::removeChannel(RealtimeChannel* channel) {
    if (!channel || !channels_.contains(channel)) return;
    channel->unsubscribe();
    channels_.removeOne(channel);
    channel->deleteLater();
    if (channels_.isEmpty()) {
        idleStop_.cancel();
        idleStop_ = CancellationToken();
        disconnectWhenIdle(idleStop_);
    }
}

void RealtimeClient::removeAllChannels() {
    const QList<RealtimeChannel*> all = channels_;
    for (RealtimeChannel* channel : all) removeChannel(channel);
}

QCoro::Task<void> RealtimeClient::disconnectWhenIdle(CancellationToken stop) {
    QPointer<RealtimeClient> self(this);
    Clock& clock = clock_;
    const bool idle = co_await clock.sleepUnlessCancelled(options_.disconnectDelay, stop);
    if (!idle) co_return;
    if (self && channels_.isEmpty()) disconnectSocket();
}

void RealtimeClient::channelWantsConnection() {
    idleStop_.cancel();
    if (status_ == RealtimeConnectionStatus::disconnected) connectSocket();
}

// ---- the connection -------------------------------------------------------------------

void RealtimeClient::connectSocket() {
    wantConnected_ = true;
    if (status_ != RealtimeConnectionStatus::disconnected) return;
    reconnectStop_.cancel();
    dropSocket();
    socket_ = factory_();
    connect(socket_.get(), &RealtimeSocket::opened, this, &RealtimeClient::handleOpened);
    connect(socket_.get(), &RealtimeSocket::closed, this, &RealtimeClient::handleClosed);
    connect(socket_.get(), &RealtimeSocket::textReceived, this, &RealtimeClient::handleText);
    setStatus(RealtimeConnectionStatus::connecting);
    socket_->open(socketUrl());
}

void RealtimeClient::disconnectSocket() {
    wantConnected_ = false;
    reconnectStop_.cancel();
    connectionStop_.cancel();
    if (!socket_) return;
    for (RealtimeChannel* channel : std::as_const(channels_)) channel->socketLost(true);
    dropSocket();
    setStatus(RealtimeConnectionStatus::disconnected);
}

void RealtimeClient::dropSocket() {
    if (!socket_) return;
    // Our side is done with it: no further signal from it may reach us.
    socket_->disconnect(this);
    socket_->close();
    // Often called from inside the socket's own error or close signal: deleting it there pulls
    // the object out from under the signal still being sent.
    socket_.release()->deleteLater();
    pendingHeartbeat_.reset();
}

void RealtimeClient::handleOpened() {
    setStatus(RealtimeConnectionStatus::connected);
    pendingHeartbeat_.reset();
    connectionStop_.cancel();
    connectionStop_ = CancellationToken();
    heartbeatLoop(connectionStop_);
    const QList<RealtimeChannel*> all = channels_;
    for (RealtimeChannel* channel : all) channel->socketOpened();
}

void RealtimeClient::handleClosed() {
    connectionLost();
}

void RealtimeClient::connectionLost() {
    connectionStop_.cancel();
    dropSocket();
    setStatus(RealtimeConnectionStatus::disconnected);
    const QList<RealtimeChannel*> all = channels_;
    for (RealtimeChannel* channel : all) channel->socketLost(false);
    if (!wantConnected_) return;
    reconnectStop_.cancel();
    reconnectStop_ = CancellationToken();
    reconnectLater(reconnectStop_);
}

QCoro::Task<void> RealtimeClient::reconnectLater(CancellationToken stop) {
    QPointer<RealtimeClient> self(this);
    Clock& clock = clock_;
    const bool waited = co_await clock.sleepUnlessCancelled(options_.reconnectDelay, stop);
    if (!waited) co_return;
    if (self && wantConnected_ && status_ == RealtimeConnectionStatus::disconnected) connectSocket();
}

QCoro::Task<void> RealtimeClient::heartbeatLoop(CancellationToken stop) {
    QPointer<RealtimeClient> self(this);
    Clock& clock = clock_;
    const auto interval = options_.heartbeatInterval;
    while (true) {
        const bool due = co_await clock.sleepUnlessCancelled(interval, stop);
        if (!due || !self || stop.isCancelled()) co_return;
        if (pendingHeartbeat_) {
            qCInfo(lcRealtime) << "heartbeat unanswered; reconnecting";
            connectionLost();
            co_return;
        }
        pendingHeartbeat_ = makeRef();
        send(RealtimeMessage{std::nullopt, pendingHeartbeat_, u"phoenix"_s, u"heartbeat"_s, {}});
    }
}

void RealtimeClient::handleText(const QString& text) {
    const auto message = RealtimeMessage::decode(text);
    if (!message) {
        qCWarning(lcRealtime) << "ignoring a frame that is not a channel message";
        return;
    }
    if (message->topic == "phoenix"_L1) {
        if (message->event == "phx_reply"_L1 && message->ref && message->ref == pendingHeartbeat_)
            pendingHeartbeat_.reset();
        return;
    }
    const QList<RealtimeChannel*> all = channels_;
    for (RealtimeChannel* channel : all)
        if (channel->topic() == message->topic) channel->handleMessage(*message);
}

}  // namespace velmora
