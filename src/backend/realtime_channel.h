#pragma once
// One channel of the realtime socket, topic "realtime:<name>".
//
// Row changes: declare the tables with onPostgresChanges() before subscribe(); every change
// then arrives as the signal postgresChange(change) in arrival order, and postgresChanges(table)
// gives an ordered async stream of one table's changes for code that prefers to co_await.
// Presence: track()/untrack() this client's state; presenceState() is who is here now, and
// presenceDiff(joins, leaves) tells each change (the first state after a join counts as joins).
// A tracked state is tracked again after every rejoin, so a dropped connection does not make
// the user vanish for good.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "backend/async_stream.h"
#include "backend/realtime_message.h"
#include "foundation/cancellation.h"

namespace velmora {

class RealtimeClient;

enum class RealtimeChannelStatus {
    unsubscribed,  // made, not yet asked to join
    subscribing,   // join sent or waiting for the connection
    subscribed,
    timedOut,      // the join went unanswered; joins again after a pause
    closed,        // left, or closed by the server
    channelError,  // join refused, server-side channel error, or connection lost; joins again
};

template <>
struct EnumTable<RealtimeChannelStatus> {
    static constexpr std::array values{
        EnumCase{RealtimeChannelStatus::unsubscribed, "unsubscribed"},
        EnumCase{RealtimeChannelStatus::subscribing, "subscribing"},
        EnumCase{RealtimeChannelStatus::subscribed, "subscribed"},
        EnumCase{RealtimeChannelStatus::timedOut, "timedOut"},
        EnumCase{RealtimeChannelStatus::closed, "closed"},
        EnumCase{RealtimeChannelStatus::channelError, "channelError"},
    };
};

// The join asks for presence ("presence.enabled") when the channel has a presence key, tracks a
// state, or has a presence signal connected: the server sends presence only to such channels.
struct RealtimeChannelConfig {
    bool broadcastAck = false;
    bool broadcastSelf = false;
    QString presenceKey;  // empty: the server picks one per connection
    bool isPrivate = false;
};

struct PostgresChangesBinding {
    QString event = QStringLiteral("*");  // "*", "INSERT", "UPDATE" or "DELETE"
    QString schema = QStringLiteral("public");
    QString table;
    QString filter;  // e.g. "workspace_id=eq.…"; empty for every row
    friend bool operator==(const PostgresChangesBinding&, const PostgresChangesBinding&) = default;
};

class RealtimeError : public std::runtime_error {
public:
    enum class Kind { timedOut, refused, closed };
    RealtimeError(Kind kind, QString message);
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

namespace detail {
// One message sent with a ref, waiting for the server's reply to that ref.
class RealtimePush : public QObject {
    Q_OBJECT
public:
    enum class Outcome { pending, ok, error, timedOut, lost };
    Outcome outcome = Outcome::pending;
    QJsonObject response;
    CancellationToken stopTimer;
    void settle(Outcome value, QJsonObject reply = {});
signals:
    void settled();
};
}  // namespace detail

class RealtimeChannel : public QObject {
    Q_OBJECT
public:
    ~RealtimeChannel() override;

    const QString& topic() const { return topic_; }
    const RealtimeChannelConfig& config() const { return config_; }
    RealtimeChannelStatus status() const { return status_; }
    // Whether the channel still means to be joined: false once it was left or closed for good
    // (the server closed it, or it refused what was asked), so it will not come back by itself.
    bool keepsJoining() const { return wantJoined_; }
    const std::vector<PostgresChangesBinding>& bindings() const { return bindings_; }

    // Adds a table subscription; takes effect at the next join.
    RealtimeChannel& onPostgresChanges(PostgresChangesBinding binding);
    // An ordered stream of the changes to `table` (every schema) from now on.
    AsyncStream<RealtimeChange> postgresChanges(const QString& table);

    // Joins, connecting the socket first if needed. Returns once subscribed; throws
    // RealtimeError when the first join is refused, times out, or is abandoned. Either way the
    // channel keeps joining again (after refusals, time-outs and connection losses) until
    // unsubscribe(); statusChanged tells when it is in.
    QCoro::Task<void> subscribe();
    // Leaves the channel; it stays closed until subscribe() again.
    void unsubscribe();

    // Tracks this client's presence state (sent now when joined, else at the join).
    QCoro::Task<void> track(QJsonObject state);
    QCoro::Task<void> untrack();
    const RealtimePresenceState& presenceState() const { return presence_; }

signals:
    void statusChanged(velmora::RealtimeChannelStatus status);
    void postgresChange(const velmora::RealtimeChange& change);
    void presenceDiff(const velmora::RealtimePresenceDiff& diff);
    void presenceSynced();

private:
    friend class RealtimeClient;
    RealtimeChannel(RealtimeClient* client, QString topic, RealtimeChannelConfig config);

    QJsonObject joinPayload() const;
    void setStatus(RealtimeChannelStatus status);
    void pushOnly(const QString& event, const QJsonObject& payload);
    QCoro::Task<std::shared_ptr<detail::RealtimePush>> pushAndWait(QString event, QJsonObject payload,
                                                                   std::optional<QString> ref = std::nullopt);
    QCoro::Task<void> joinLoop(quint64 attemptId);
    void scheduleRejoin();
    QCoro::Task<void> rejoinLater(quint64 attemptId, std::chrono::milliseconds delay);
    void startJoin();
    bool usesPresence() const;
    void handleMessage(const RealtimeMessage& message);
    void handleJoinReply(const QJsonObject& response);
    void applyPresenceState(const QJsonObject& payload);
    void socketOpened();
    void socketLost(bool deliberate);
    void sendAccessToken(const QString& token);
    void failPending(detail::RealtimePush::Outcome outcome);

    QPointer<RealtimeClient> client_;
    QString topic_;
    RealtimeChannelConfig config_;
    std::vector<PostgresChangesBinding> bindings_;
    QList<qint64> bindingIds_;
    RealtimeChannelStatus status_ = RealtimeChannelStatus::unsubscribed;
    bool wantJoined_ = false;
    quint64 joinAttempt_ = 0;  // bumped whenever a running join or a waiting rejoin must stop
    int rejoinTries_ = 0;      // rejoins since the last successful join
    bool joining_ = false;
    std::optional<QString> joinRef_;
    QHash<QString, std::shared_ptr<detail::RealtimePush>> pending_;
    std::vector<std::shared_ptr<detail::RealtimePush>> statusWaits_;  // subscribe() calls waiting for the next status
    std::optional<QJsonObject> tracked_;
    RealtimePresenceState presence_;
    std::vector<std::pair<QString, AsyncStreamWriter<RealtimeChange>>> streams_;
};

}  // namespace velmora
