#pragma once
// The realtime socket on /realtime/v1/websocket: Phoenix channels as the hosted service speaks
// them (serializer 1.0.0 objects and 2.0.0 arrays), row changes for postgres_changes bindings,
// delivered only to subscribers allowed to read the row, and in-memory presence among signed-in
// users (a task's presence only among those who may read the task).
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "database.h"
#include "http.h"

class QTimer;
class QWebSocket;

namespace velmora::devserver {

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

    static constexpr auto kPath = "/realtime/v1/websocket";
    // A socket that sends nothing, not even a heartbeat, for this long is gone (a client that
    // slept or lost its network) and is closed so its presences leave.
    static constexpr qint64 kIdleSeconds = 60;

private:
    struct Channel;
    struct Connection;

    void accept(QWebSocket* socket, const HttpRequest& upgrade);
    void onText(Connection& connection, const QString& text);
    void onClosed(Connection* connection);
    void closeIdleConnections();

    void join(Connection& connection, const QString& topic, const QJsonValue& joinRef, const QString& ref,
              const QJsonObject& payload);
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
    };

    void onChangeNotified(const QString& payload);
    const TableFacts& tableFacts(const QString& schema, const QString& table);
    bool mayReadTask(const RequestRole& role, const QString& taskId);
    bool mayRead(const RequestRole& role, const QString& type, const QString& schema, const QString& table,
                 const QJsonObject& record, const QJsonObject& oldRecord);

    void send(Connection& connection, const QString& topic, const QString& event, const QJsonValue& payload,
              const QJsonValue& ref, const QJsonValue& joinRef);
    void reply(Connection& connection, const QString& topic, const QString& ref, const QJsonValue& joinRef,
               const QString& status, const QJsonObject& response);

    // The role a token stands for, or an error text.
    std::variant<RequestRole, QString> roleFromToken(const QString& token) const;

    ServerContext& context_;
    std::vector<std::unique_ptr<Connection>> connections_;
    qint64 nextBindingId_ = 1;
    qint64 nextPresenceRef_ = 1;
    QHash<QString, TableFacts> tableCache_;
    quint64 tableCacheGeneration_ = 0;
    QTimer* idleSweep_ = nullptr;
};

}  // namespace velmora::devserver
