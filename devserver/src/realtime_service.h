#pragma once
// The realtime socket on /realtime/v1/websocket: Phoenix channels as the hosted service speaks
// them (serializer 1.0.0 objects and 2.0.0 arrays), row changes for postgres_changes bindings,
// delivered only to subscribers allowed to read the row, and in-memory presence among signed-in
// users (a task's presence only among those who may read the task).
//
// Sockets, channels and presence live on the event loop. Database work never runs there: joins
// check access on a worker of the request pool (a socket's later messages wait for its join),
// and captured changes go through a lane of their own in batches. A batch takes a copy of the
// channels with bindings when it starts and is then worked on the lane alone: fetch, match
// against the bindings, decide who may see what (one statement for all signed-in callers where
// the table has an audience, else caller by caller), write each message. Only sending is left to
// the loop. Two batches are worked at once; they go out strictly in commit order. Each socket
// has a bounded send queue; one that falls too far behind is closed.
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "database.h"
#include "http.h"

class QTimer;
class QWebSocket;

namespace velmora::devserver {

class DatabasePool;
class Server;

// One postgres_changes binding and its row filter ("column=op.value").
struct ChangeBinding {
    qint64 id = 0;
    QJsonObject requested;  // echoed back exactly as the client sent it
    QString event;          // "*", INSERT, UPDATE or DELETE
    QString schema;
    QString table;          // "*" or empty: every table of the schema
    QString filterColumn, filterOperator, filterValue;

    // Parses "column=op.value"; false for a filter this server does not understand.
    bool setFilter(const QString& filter);
    bool matches(const QString& type, const QString& schemaName, const QString& tableName,
                 const QJsonObject& row) const;
};

class RealtimeService : public QObject {
    Q_OBJECT
public:
    RealtimeService(ServerContext& context, QObject* parent = nullptr);
    ~RealtimeService() override;

    // Takes over the socket path and listens for captured row changes.
    void attach(Server& server);
    // Closes every socket with a close frame ("going away"); `allClosed` follows.
    void closeAll();
    int openSockets() const { return int(connections_.size()); }

    static constexpr auto kPath = "/realtime/v1/websocket";
    // A socket that sends nothing, not even a heartbeat, for this long is gone (a client that
    // slept or lost its network) and is closed so its presences leave.
    static constexpr qint64 kIdleSeconds = 60;
    // Bytes a socket may still have waiting to be sent when the next batch of changes goes out;
    // past this it is closed (its client resubscribes and reloads). A batch may add more, up to
    // kMaxQueuedBytesHard.
    static constexpr qint64 kMaxQueuedBytes = 8 * 1024 * 1024;
    static constexpr qint64 kMaxQueuedBytesHard = 4 * kMaxQueuedBytes;
    // Connections of the change lane, which share out a batch's access checks.
    static constexpr int kLaneConnections = 8;
    // Caller identities one connection checks at least (one by one, under each one's role),
    // before the lane shares them out.
    static constexpr int kIdentitiesPerCheck = 8;
    // Batches of changes worked on at once; each still goes out only after the one before it.
    // A second batch lets the next changes be fetched and checked while the last ones are; more
    // than that makes every batch smaller, and on a busy machine the checks that a larger batch
    // shares are then paid over and over until the lane falls behind.
    static constexpr int kBatchesInFlight = 2;
    // Messages a socket may send while its join is being checked.
    static constexpr int kMaxPendingMessages = 256;

signals:
    void allClosed();

private:
    struct Channel;
    struct Connection;
    struct PendingJoin;
    struct Change;
    struct Subscriber;
    struct Delivery;
    struct Batch;

    void accept(QWebSocket* socket, const HttpRequest& upgrade);
    void onText(Connection& connection, const QString& text);
    void handleMessage(Connection& connection, const QString& text);
    void resume(Connection& connection);
    void onClosed(Connection* connection);
    void closeIdleConnections();
    Connection* findConnection(quint64 id) const;

    void join(Connection& connection, const QString& topic, const QJsonValue& joinRef, const QString& ref,
              const QJsonObject& payload);
    void finishJoin(const std::shared_ptr<PendingJoin>& pending);
    void leave(Connection& connection, const QString& topic, const QString& ref);
    void presence(Connection& connection, Channel& channel, const QString& ref, const QJsonObject& payload);
    void updateToken(Connection& connection, Channel& channel, const QJsonObject& payload);
    void closeChannel(Connection& connection, Channel& channel, const QString& reason);

    void untrack(Connection& connection, Channel& channel);
    void broadcastPresenceDiff(const QString& topic, const QJsonObject& joins, const QJsonObject& leaves);
    QJsonObject presenceState(const QString& topic) const;

    // What a change message needs to know of its table.
    struct TableFacts {
        QJsonArray columns;
        QStringList primaryKey;
        bool rowSecurity = false;
        QString audience;  // decides for all signed-in callers at once (see realtime.audiences)
    };

    void onChangeNotified(const QString& payload);
    // On the event loop: starts a batch of the changes notified so far, when one may start.
    void startBatch();
    // On the lane, from the copy of the channels the batch took: everything but sending.
    void workBatch(const std::shared_ptr<Batch>& batch);
    static void matchBatch(Batch& batch);
    void checkBatch(const std::shared_ptr<Batch>& batch);
    static void composeBatch(Batch& batch);
    // Back on the event loop: sends every batch that is answered and next in commit order.
    void onBatchAnswered(const std::shared_ptr<Batch>& batch);
    void deliverBatch(Batch& batch);
    // The captured changes by id, in the order given, removed from the table.
    std::vector<Change> fetchChanges(const QList<qint64>& ids);
    TableFacts tableFacts(Database& db, const QString& schema, const QString& table);

    void send(Connection& connection, const QString& topic, const QString& event, const QJsonValue& payload,
              const QJsonValue& ref, const QJsonValue& joinRef);
    // Sends a message whose payload is JSON text already.
    // Closes a socket that fell too far behind (once the current walk over sockets is done).
    void closeBehind(Connection& connection);
    void sendText(Connection& connection, const QString& topic, const QString& event, const QByteArray& payload,
                  const QJsonValue& ref, const QJsonValue& joinRef);
    // A message's text before and after its payload.
    struct Envelope {
        QByteArray before, after;
    };
    static Envelope envelope(const Connection& connection, const QString& topic, const QString& event,
                             const QJsonValue& ref, const QJsonValue& joinRef);
    // Sends a whole message, unless the socket fell too far behind.
    void sendMessage(Connection& connection, const QByteArray& text);
    void sendMessage(Connection& connection, const QString& text);
    void reply(Connection& connection, const QString& topic, const QString& ref, const QJsonValue& joinRef,
               const QString& status, const QJsonObject& response);

    // The role a token stands for, or an error text.
    std::variant<RequestRole, QString> roleFromToken(const QString& token) const;

    ServerContext& context_;
    std::vector<std::unique_ptr<Connection>> connections_;
    QHash<quint64, Connection*> connectionsById_;
    quint64 nextConnectionId_ = 1;
    qint64 nextBindingId_ = 1;
    qint64 nextPresenceRef_ = 1;
    QTimer* idleSweep_ = nullptr;
    bool closing_ = false;

    std::unique_ptr<Database> listener_;     // LISTEN for captured changes (event loop)
    std::unique_ptr<DatabasePool> lane_;     // changes, in batches
    QList<qint64> pendingChanges_;           // notified, not yet fetched
    std::deque<std::shared_ptr<Batch>> batches_;  // being worked on, in commit order
    std::mutex tableCacheMutex_;             // the lane's connections read the cache
    QHash<QString, TableFacts> tableCache_;
    quint64 tableCacheGeneration_ = 0;
};

}  // namespace velmora::devserver
