#pragma once
// The realtime socket on /realtime/v1/websocket (Phoenix channels, protocol version 2).
//
// - The socket connects when the first channel subscribes and closes 50 s after the last
//   channel is removed.
// - A heartbeat goes out every 25 s on topic "phoenix"; a heartbeat still unanswered when the
//   next is due counts as a dead connection.
// - After a connection loss the client reconnects every 7 s and every channel that wants to be
//   joined rejoins. A join that is refused or unanswered after 10 s is not final (the server
//   refuses for passing reasons: restarting, still connecting to the database, join rate limit,
//   an expired token): the channel reports channelError or timedOut and joins again after 1, 2,
//   5, 10 s, then every 10 s, and at once when the socket reopens. Only leaving ends a channel.
// - setAuth() carries the user's access token into every join and, when it changes, into every
//   joined channel ("access_token"); without one the anonymous key is used. With an access-token
//   source, each join first waits for the source (a due refresh) and takes its token.
// All timing runs on the injected Clock.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backend/backend_config.h"
#include "backend/realtime_channel.h"
#include "foundation/cancellation.h"

namespace velmora {

class Clock;
class RealtimeSocket;

struct RealtimeOptions {
    std::chrono::milliseconds heartbeatInterval{25'000};
    std::chrono::milliseconds reconnectDelay{7'000};
    std::chrono::milliseconds timeout{10'000};
    // Pauses before the 1st, 2nd… rejoin of a refused or timed-out channel; the last repeats.
    std::vector<std::chrono::milliseconds> rejoinDelays{std::chrono::seconds(1), std::chrono::seconds(2),
                                                        std::chrono::seconds(5), std::chrono::seconds(10)};
    std::chrono::milliseconds disconnectDelay{50'000};
};

enum class RealtimeConnectionStatus { disconnected, connecting, connected };

class RealtimeClient : public QObject {
    Q_OBJECT
public:
    using SocketFactory = std::function<std::unique_ptr<RealtimeSocket>()>;

    // Without a factory the client uses a WebSocket.
    RealtimeClient(BackendConfig config, Clock& clock, RealtimeOptions options = {}, SocketFactory factory = {},
                   QObject* parent = nullptr);
    ~RealtimeClient() override;

    // The channel of topic "realtime:<name>", made on first use; the client owns it. A second
    // call with the same name returns the same channel (its first config stays).
    RealtimeChannel* channel(const QString& name, RealtimeChannelConfig config = {});
    QList<RealtimeChannel*> channels() const;
    // Leaves and deletes the channel.
    void removeChannel(RealtimeChannel* channel);
    void removeAllChannels();

    void connectSocket();
    void disconnectSocket();
    RealtimeConnectionStatus status() const { return status_; }

    // The user's access token (none when signed out: the anonymous key is sent instead).
    void setAuth(std::optional<QString> accessToken);
    QString accessToken() const;
    // Where joins get a token that is not about to expire; none: the token of setAuth().
    using AccessTokenSource = std::function<QCoro::Task<std::optional<QString>>()>;
    void setAccessTokenSource(AccessTokenSource source) { tokenSource_ = std::move(source); }

    QUrl socketUrl() const;
    const RealtimeOptions& options() const { return options_; }
    Clock& clock() const { return clock_; }

signals:
    void statusChanged(velmora::RealtimeConnectionStatus status);

private:
    friend class RealtimeChannel;
    QString makeRef();
    bool send(const RealtimeMessage& message);
    void setStatus(RealtimeConnectionStatus status);
    void handleOpened();
    void handleClosed();
    void handleText(const QString& text);
    void connectionLost();
    void dropSocket();
    QCoro::Task<void> heartbeatLoop(CancellationToken stop);
    QCoro::Task<void> reconnectLater(CancellationToken stop);
    QCoro::Task<void> disconnectWhenIdle(CancellationToken stop);
    void channelWantsConnection();
    // Takes the token of the access-token source, if there is one.
    QCoro::Task<void> refreshAccessToken();

    BackendConfig config_;
    Clock& clock_;
    RealtimeOptions options_;
    SocketFactory factory_;
    std::unique_ptr<RealtimeSocket> socket_;
    RealtimeConnectionStatus status_ = RealtimeConnectionStatus::disconnected;
    bool wantConnected_ = false;
    quint64 nextRef_ = 0;
    std::optional<QString> pendingHeartbeat_;
    CancellationToken connectionStop_;  // ends the heartbeat of the current connection
    CancellationToken reconnectStop_;
    CancellationToken idleStop_;
    std::optional<QString> accessToken_;
    AccessTokenSource tokenSource_;
    QList<RealtimeChannel*> channels_;
};

}  // namespace velmora
