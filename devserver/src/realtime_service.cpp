#include "realtime_service.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <variant>

#include "database_pool.h"
#include "jwt.h"
#include "realtime_frame.h"
#include "server.h"
#include "service_support.h"

namespace velmora::devserver {

using namespace Qt::StringLiterals;

namespace {

const QString kChangesChannel = u"realtime_changes"_s;

QString scalarText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
    default: return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
    }
}

// Compares a row's value with a filter's text the way the column's type would: UUIDs in any
// case, numbers as numbers, everything else as text. Answers <0, 0 or >0; nullopt when the
// row holds no value.
std::optional<int> compareValue(const QJsonValue& value, const QString& filterText) {
    if (value.isNull() || value.isUndefined()) return std::nullopt;
    const QString text = scalarText(value);
    const QUuid a = QUuid::fromString(text), b = QUuid::fromString(filterText);
    if (!a.isNull() && !b.isNull()) return a == b ? 0 : (a < b ? -1 : 1);
    bool okA = false, okB = false;
    const double x = text.toDouble(&okA), y = filterText.toDouble(&okB);
    if (value.isDouble() && okA && okB) return x == y ? 0 : (x < y ? -1 : 1);
    return text.compare(filterText);
}

// The caller's id as the row rules read it (auth.uid()): the subject of a signed-in role's
// claims when it is a UUID written plainly; empty otherwise.
QString callerId(const RequestRole& role) {
    static const QRegularExpression uuid(u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\z"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    if (role.role != u"authenticated"_s) return {};
    const QJsonValue sub = role.claims.value(u"sub"_s);
    return sub.isString() && uuid.match(sub.toString()).hasMatch() ? sub.toString() : QString();
}

// The signed-in user a role stands for (the token's subject); empty for the anonymous key and
// the service role. Presence is only ever shared among such users.
QString signedInUser(const RequestRole& role) {
    if (role.role != u"authenticated"_s) return {};
    const QString sub = role.claims.value(u"sub"_s).toString();
    return QUuid::fromString(sub).isNull() ? QString() : sub;
}

// The task a topic is about ("realtime:presence:task:<id>", "realtime:task:<id>"): its people
// may only be seen by those who may read the task. Empty for other topics; a task topic whose
// id is not an id gives a value that names no task.
std::optional<QString> topicTask(const QString& topic) {
    static const QRegularExpression form(u"^realtime:(?:presence:)?task:(.*)$"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto match = form.match(topic);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1);
}

bool sameUser(const QString& a, const QString& b) {
    const QUuid x = QUuid::fromString(a);
    return !x.isNull() && x == QUuid::fromString(b);
}

// Ids as a PostgreSQL array literal.
QString idArray(const QList<qint64>& ids) {
    QStringList texts;
    for (const qint64 id : ids) texts.append(QString::number(id));
    return u"{"_s + texts.join(u',') + u"}"_s;
}

// Only the key columns of a row.
QJsonObject keyOf(const QJsonObject& row, const QStringList& key) {
    QJsonObject out;
    for (const QString& column : key)
        if (row.contains(column)) out.insert(column, row.value(column));
    return out;
}

}  // namespace

bool ChangeBinding::setFilter(const QString& filter) {
    if (filter.isEmpty()) return true;
    const qsizetype eq = filter.indexOf(u'=');
    if (eq <= 0) return false;
    const QString rest = filter.mid(eq + 1);
    const qsizetype dot = rest.indexOf(u'.');
    if (dot <= 0) return false;
    const QString op = rest.left(dot);
    static const QStringList known{u"eq"_s, u"neq"_s, u"lt"_s, u"lte"_s, u"gt"_s, u"gte"_s, u"in"_s};
    if (!known.contains(op)) return false;
    filterColumn = filter.left(eq);
    filterOperator = op;
    filterValue = rest.mid(dot + 1);
    if (op == u"in"_s && !(filterValue.startsWith(u'(') && filterValue.endsWith(u')'))) return false;
    return true;
}

bool ChangeBinding::matches(const QString& type, const QString& schemaName, const QString& tableName,
                            const QJsonObject& row) const {
    if (event != u"*"_s && event != type) return false;
    if (schema != schemaName) return false;
    if (!table.isEmpty() && table != u"*"_s && table != tableName) return false;
    if (filterColumn.isEmpty()) return true;
    const QJsonValue value = row.value(filterColumn);
    if (filterOperator == u"in"_s) {
        const QStringList options = filterValue.mid(1, filterValue.size() - 2).split(u',');
        for (const QString& option : options) {
            QString o = option.trimmed();
            if (o.size() >= 2 && o.startsWith(u'"') && o.endsWith(u'"')) o = o.mid(1, o.size() - 2);
            if (compareValue(value, o) == 0) return true;
        }
        return false;
    }
    const auto order = compareValue(value, filterValue);
    if (!order) return false;
    if (filterOperator == u"eq"_s) return *order == 0;
    if (filterOperator == u"neq"_s) return *order != 0;
    if (filterOperator == u"lt"_s) return *order < 0;
    if (filterOperator == u"lte"_s) return *order <= 0;
    if (filterOperator == u"gt"_s) return *order > 0;
    if (filterOperator == u"gte"_s) return *order >= 0;
    return false;
}

struct RealtimeService::Channel {
    QString topic;
    QJsonValue joinRef;
    RequestRole role;
    QList<ChangeBinding> bindings;
    QString presenceKey;
    bool presenceEnabled = false;             // the join asked for presence, or it tracked since
    std::optional<QJsonObject> presenceMeta;  // with its phx_ref once tracked
    Envelope changeEnvelope;                  // around each row change sent on the channel
};

struct RealtimeService::Connection {
    quint64 id = 0;
    QWebSocket* socket = nullptr;
    bool arrays = false;  // serializer 2.0.0
    RequestRole role;     // from the apikey the socket connected with
    qint64 lastSeen = 0;  // seconds, server clock
    std::map<QString, Channel> channels;
    // While a join is being checked, the socket's later messages wait here, in order.
    bool joining = false;
    std::deque<QString> waiting;
    qint64 queuedBytes = 0;  // handed to the socket, not yet written out
    bool overflowed = false;
};

// A join whose access checks run on a worker.
struct RealtimeService::PendingJoin {
    quint64 connectionId = 0;
    QString topic;
    QJsonValue joinRef;
    QString ref;
    Channel channel;
    QString user;
    QString presenceKeyError;
    std::optional<QString> task;  // the task the topic is about
    // Answers from the worker.
    bool taskReadable = true;
    int missingTable = -1;  // the first binding whose table does not exist
    bool failed = false;
};

// One captured change as it goes out.
struct RealtimeService::Change {
    QString type, schema, table;
    QString audience;  // the function that decides its table's rows for all signed-in callers at once
    QJsonObject record, oldRecord;
    QByteArray data;  // the "data" object, JSON text
};

// A channel with change bindings as a batch sees it, copied from the event loop when the batch
// starts.
struct RealtimeService::Subscriber {
    quint64 connectionId = 0;
    QString topic;
    QJsonValue joinRef;
    QList<ChangeBinding> bindings;
    RequestRole role;
    Envelope envelope;  // around each row change sent on the channel
};

// One message of a batch, ready to go to a channel.
struct RealtimeService::Delivery {
    quint64 connectionId = 0;
    QString topic;
    QJsonValue joinRef;
    QString message;
};

struct RealtimeService::Batch {
    QList<qint64> ids;
    qint64 now = 0;  // seconds, server clock: tokens that expired by then see nothing
    std::vector<Subscriber> subscribers;
    std::vector<Change> changes;
    // Per change: the subscribers it goes to, with the caller identity to check (-1: none, the
    // service role) and the matching bindings' ids as a JSON array.
    struct Match {
        int subscriber = 0;
        int identity = -1;
        QByteArray bindingIds;
    };
    std::vector<std::vector<Match>> matches;
    QList<RequestRole> identities;
    std::vector<int> expired;  // subscribers whose token had expired
    std::mutex mutex;          // guards visible while the lane's connections answer
    QSet<qint64> visible;      // identity * changes + change
    std::vector<Delivery> deliveries;  // change by change, in commit order
    bool failed = false;
    bool answered = false;  // event loop only
};

RealtimeService::RealtimeService(ServerContext& context, QObject* parent) : QObject(parent), context_(context) {}

RealtimeService::~RealtimeService() {
    // The lane's last answers are dropped with this object.
    if (lane_) lane_->stop();
    for (auto& connection : connections_) {
        connection->socket->disconnect(this);
        connection->socket->deleteLater();
    }
}

void RealtimeService::attach(Server& server) {
    listener_ = std::make_unique<Database>();
    listener_->open(context_.database.conninfo());
    // Changes captured while no server was listening have no subscribers left to receive them.
    listener_->exec(u"delete from realtime.changes"_s);
    const SqlResult stale = listener_->exec(
        u"select table_name from realtime.audiences where realtime.current_audience(to_regclass(table_name)) is null"_s);
    for (int i = 0; i < stale.rowCount(); ++i)
        std::fprintf(stderr,
                     "realtime: the audience of %s no longer matches that table's rules; its subscribers are checked "
                     "one by one until it is brought up to date\n",
                     qPrintable(stale.text(i, 0)));
    lane_ = std::make_unique<DatabasePool>(context_.database.conninfo(), kLaneConnections);
    lane_->start();
    listener_->listen(kChangesChannel, [this](const QString& payload) { onChangeNotified(payload); });
    server.setWebSocketHandler(QString::fromLatin1(kPath),
                               [this](QWebSocket* socket, const HttpRequest& upgrade) { accept(socket, upgrade); });
    idleSweep_ = new QTimer(this);
    idleSweep_->setInterval(15000);
    connect(idleSweep_, &QTimer::timeout, this, &RealtimeService::closeIdleConnections);
    idleSweep_->start();
}

void RealtimeService::closeIdleConnections() {
    const qint64 now = context_.jwt.now();
    std::vector<Connection*> idle;
    for (const auto& connection : connections_)
        if (now - connection->lastSeen > kIdleSeconds) idle.push_back(connection.get());
    for (Connection* connection : idle) {
        connection->socket->abort();
        onClosed(connection);  // does nothing when the abort already reported the close
    }
}

std::variant<RequestRole, QString> RealtimeService::roleFromToken(const QString& token) const {
    if (token.isEmpty()) return u"No API key found in request"_s;
    const auto verified = context_.jwt.verify(token);
    if (const auto* error = std::get_if<QString>(&verified)) return *error;
    const auto role = roleFromClaims(std::get<QJsonObject>(verified));
    if (!role) return u"invalid JWT: unknown role"_s;
    return *role;
}

void RealtimeService::accept(QWebSocket* socket, const HttpRequest& upgrade) {
    socket->setParent(this);
    const auto role = roleFromToken(upgrade.query.queryItemValue(u"apikey"_s, QUrl::FullyDecoded));
    if (const auto* error = std::get_if<QString>(&role)) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, *error);
        socket->deleteLater();
        return;
    }
    if (closing_) {
        socket->close(QWebSocketProtocol::CloseCodeGoingAway, u"server shutting down"_s);
        socket->deleteLater();
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->id = nextConnectionId_++;
    connection->socket = socket;
    connection->arrays = upgrade.query.queryItemValue(u"vsn"_s) == u"2.0.0"_s;
    connection->role = std::get<RequestRole>(role);
    connection->lastSeen = context_.jwt.now();
    Connection* raw = connection.get();
    connectionsById_.insert(raw->id, raw);
    connections_.push_back(std::move(connection));
    connect(socket, &QWebSocket::textMessageReceived, this, [this, raw](const QString& text) { onText(*raw, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, raw] { onClosed(raw); });
    connect(socket, &QWebSocket::bytesWritten, this,
            [raw](qint64 written) { raw->queuedBytes = std::max<qint64>(0, raw->queuedBytes - written); });
}

RealtimeService::Connection* RealtimeService::findConnection(quint64 id) const {
    return connectionsById_.value(id);
}

void RealtimeService::closeAll() {
    closing_ = true;
    for (const auto& connection : connections_)
        connection->socket->close(QWebSocketProtocol::CloseCodeGoingAway, u"server shutting down"_s);
    if (connections_.empty()) QMetaObject::invokeMethod(this, &RealtimeService::allClosed, Qt::QueuedConnection);
}

void RealtimeService::onClosed(Connection* connection) {
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [&](const auto& c) { return c.get() == connection; });
    if (it == connections_.end()) return;
    std::unique_ptr<Connection> owned = std::move(*it);
    connections_.erase(it);
    connectionsById_.remove(owned->id);
    owned->socket->disconnect(this);
    owned->socket->deleteLater();
    // Everyone else on the topics this socket was in sees its presences leave.
    for (auto& [topic, channel] : owned->channels) {
        if (!channel.presenceMeta) continue;
        const QJsonObject leaves{{channel.presenceKey, QJsonObject{{u"metas"_s, QJsonArray{*channel.presenceMeta}}}}};
        broadcastPresenceDiff(topic, {}, leaves);
    }
    if (closing_ && connections_.empty()) emit allClosed();
}

void RealtimeService::send(Connection& connection, const QString& topic, const QString& event,
                           const QJsonValue& payload, const QJsonValue& ref, const QJsonValue& joinRef) {
    const QByteArray text = payload.isArray() ? QJsonDocument(payload.toArray()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(payload.toObject()).toJson(QJsonDocument::Compact);
    sendText(connection, topic, event, text, ref, joinRef);
}

RealtimeService::Envelope RealtimeService::envelope(const Connection& connection, const QString& topic,
                                                   const QString& event, const QJsonValue& ref,
                                                   const QJsonValue& joinRef) {
    // Written with a null payload, which is then cut out: a change goes out to many sockets, but
    // is encoded once.
    const RealtimeFrame frame{.topic = topic,
                              .event = event,
                              .payload = QJsonValue(),
                              .ref = ref.isString() ? std::optional(ref.toString()) : std::nullopt,
                              .joinRef = joinRef.isUndefined() ? QJsonValue() : joinRef};
    QByteArray text = frame.encode(connection.arrays);
    if (connection.arrays) {
        text.chop(int(qstrlen("null]")));
        return {text, "]"};
    }
    const qsizetype at = text.indexOf("\"payload\":null") + qsizetype(qstrlen("\"payload\":"));
    return {text.left(at), text.mid(at + qsizetype(qstrlen("null")))};
}

void RealtimeService::sendText(Connection& connection, const QString& topic, const QString& event,
                               const QByteArray& payload, const QJsonValue& ref, const QJsonValue& joinRef) {
    const Envelope around = envelope(connection, topic, event, ref, joinRef);
    sendMessage(connection, around.before + payload + around.after);
}

void RealtimeService::sendMessage(Connection& connection, const QByteArray& text) {
    sendMessage(connection, QString::fromUtf8(text));
}

void RealtimeService::sendMessage(Connection& connection, const QString& text) {
    if (connection.overflowed) return;
    const qint64 sent = connection.socket->sendTextMessage(text);
    // What goes on the wire: the payload and its frame header.
    connection.queuedBytes += sent + (sent < 126 ? 2 : sent < 65536 ? 4 : 10);
    if (connection.queuedBytes > kMaxQueuedBytesHard) closeBehind(connection);
}

void RealtimeService::closeBehind(Connection& connection) {
    if (connection.overflowed) return;
    connection.overflowed = true;
    std::fprintf(stderr, "realtime: closing a socket that fell %lld bytes behind\n",
                 static_cast<long long>(connection.queuedBytes));
    // Closed once the caller is done with its walk over the connections.
    QTimer::singleShot(0, this, [this, id = connection.id] {
        if (Connection* gone = findConnection(id)) {
            gone->socket->abort();
            onClosed(gone);
        }
    });
}

void RealtimeService::reply(Connection& connection, const QString& topic, const QString& ref,
                            const QJsonValue& joinRef, const QString& status, const QJsonObject& response) {
    send(connection, topic, u"phx_reply"_s, QJsonObject{{u"status"_s, status}, {u"response"_s, response}},
         ref.isNull() ? QJsonValue() : QJsonValue(ref), joinRef);
}

void RealtimeService::onText(Connection& connection, const QString& text) {
    connection.lastSeen = context_.jwt.now();
    if (!connection.joining) {
        handleMessage(connection, text);
        return;
    }
    if (int(connection.waiting.size()) >= kMaxPendingMessages) {
        connection.socket->close(QWebSocketProtocol::CloseCodePolicyViolated, u"too many messages"_s);
        return;
    }
    connection.waiting.push_back(text);
}

void RealtimeService::resume(Connection& connection) {
    connection.joining = false;
    while (!connection.joining && !connection.waiting.empty()) {
        const QString next = connection.waiting.front();
        connection.waiting.pop_front();
        handleMessage(connection, next);
    }
}

void RealtimeService::handleMessage(Connection& connection, const QString& text) {
    const std::optional<RealtimeFrame> frame = RealtimeFrame::parse(text);
    if (!frame) return;
    const QString& topic = frame->topic;
    const QString& event = frame->event;
    const QString ref = frame->ref.value_or(QString());
    const QJsonValue& joinRef = frame->joinRef;
    const QJsonValue& payload = frame->payload;

    if (topic == u"phoenix"_s) {
        if (event == u"heartbeat"_s) reply(connection, topic, ref, QJsonValue(), u"ok"_s, {});
        return;
    }
    if (event == u"phx_join"_s) {
        join(connection, topic, joinRef.isNull() ? QJsonValue(ref) : joinRef, ref, payload.toObject());
        return;
    }
    auto it = connection.channels.find(topic);
    if (it == connection.channels.end()) {
        reply(connection, topic, ref, joinRef, u"error"_s, {{u"reason"_s, u"unmatched topic"_s}});
        return;
    }
    Channel& channel = it->second;
    if (event == u"phx_leave"_s)
        leave(connection, topic, ref);
    else if (event == u"presence"_s)
        presence(connection, channel, ref, payload.toObject());
    else if (event == u"access_token"_s)
        updateToken(connection, channel, payload.toObject());
}

void RealtimeService::join(Connection& connection, const QString& topic, const QJsonValue& joinRef,
                           const QString& ref, const QJsonObject& payload) {
    if (!topic.startsWith(u"realtime:"_s)) {
        reply(connection, topic, ref, joinRef, u"error"_s, {{u"reason"_s, u"unmatched topic"_s}});
        return;
    }
    // A second join of the same topic replaces the first, as Phoenix does.
    if (auto existing = connection.channels.find(topic); existing != connection.channels.end()) {
        untrack(connection, existing->second);
        connection.channels.erase(existing);
    }

    auto pending = std::make_shared<PendingJoin>();
    pending->connectionId = connection.id;
    pending->topic = topic;
    pending->joinRef = joinRef;
    pending->ref = ref;
    Channel& channel = pending->channel;
    channel.topic = topic;
    channel.joinRef = joinRef;
    channel.role = connection.role;
    const QString token = payload.value(u"access_token"_s).toString();
    if (!token.isEmpty()) {
        const auto role = roleFromToken(token);
        if (const auto* error = std::get_if<QString>(&role)) {
            reply(connection, topic, ref, joinRef, u"error"_s, {{u"reason"_s, *error}});
            return;
        }
        channel.role = std::get<RequestRole>(role);
    }
    pending->task = topicTask(topic);

    // A signed-in user is present under their own id and no one else's.
    const QJsonObject config = payload.value(u"config"_s).toObject();
    pending->user = signedInUser(channel.role);
    channel.presenceKey = config.value(u"presence"_s).toObject().value(u"key"_s).toString();
    if (!pending->user.isEmpty() && !channel.presenceKey.isEmpty() && !sameUser(channel.presenceKey, pending->user))
        pending->presenceKeyError = u"The presence key must be the signed-in user's id"_s;
    if (channel.presenceKey.isEmpty())
        channel.presenceKey = pending->user.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                      : pending->user.toUpper();
    // As on the hosted server, presence reaches only channels that ask for it.
    channel.presenceEnabled = config.value(u"presence"_s).toObject().value(u"enabled"_s).toBool();

    for (const QJsonValue& value : config.value(u"postgres_changes"_s).toArray()) {
        const QJsonObject requested = value.toObject();
        ChangeBinding binding;
        binding.requested = requested;
        binding.event = requested.value(u"event"_s).toString(u"*"_s).toUpper();
        binding.schema = requested.value(u"schema"_s).toString(u"public"_s);
        binding.table = requested.value(u"table"_s).toString();
        static const QStringList events{u"*"_s, u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s};
        if (!events.contains(binding.event) || !binding.setFilter(requested.value(u"filter"_s).toString()))
            pending->missingTable = int(channel.bindings.size());
        channel.bindings.append(binding);
        if (pending->missingTable >= 0) break;
    }

    const bool taskNeedsCheck = pending->task && !pending->user.isEmpty() && !QUuid::fromString(*pending->task).isNull();
    if (pending->task && !taskNeedsCheck) pending->taskReadable = false;
    if (!taskNeedsCheck && (channel.bindings.isEmpty() || pending->missingTable >= 0)) {
        finishJoin(pending);
        return;
    }
    // Access checks read the database: on a worker, while this socket's later messages wait.
    connection.joining = true;
    const auto answer = [this, pending] {
        QMetaObject::invokeMethod(this, [this, pending] { finishJoin(pending); }, Qt::QueuedConnection);
    };
    context_.database.post(
        [pending, taskNeedsCheck, answer] {
            try {
                Database& db = DatabasePool::current();
                if (taskNeedsCheck) {
                    try {
                        pending->taskReadable = db.transactionAs(pending->channel.role, [&] {
                            return db.exec(u"select exists (select 1 from public.tasks where id = $1::uuid)"_s,
                                           {*pending->task})
                                       .text(0, 0) == u"t"_s;
                        });
                    } catch (const SqlError&) {
                        pending->taskReadable = false;
                    }
                }
                const QList<ChangeBinding>& bindings = pending->channel.bindings;
                for (qsizetype i = 0; pending->taskReadable && i < bindings.size(); ++i) {
                    const ChangeBinding& binding = bindings[i];
                    const SqlResult exists = db.exec(
                        binding.table.isEmpty() || binding.table == u"*"_s
                            ? u"select exists(select 1 from pg_namespace where nspname = $1)"_s
                            : u"select to_regclass(format('%I.%I', $1::text, $2::text)) is not null"_s,
                        {binding.schema, binding.table});
                    if (exists.text(0, 0) != u"t"_s) {
                        pending->missingTable = int(i);
                        break;
                    }
                }
            } catch (const SqlError&) {
                pending->failed = true;
            }
            answer();
        },
        [pending, answer] {
            pending->failed = true;
            answer();
        });
}

void RealtimeService::finishJoin(const std::shared_ptr<PendingJoin>& pending) {
    Connection* found = findConnection(pending->connectionId);
    if (!found) return;
    Connection& connection = *found;
    const QString& topic = pending->topic;
    const QString& ref = pending->ref;
    const QJsonValue& joinRef = pending->joinRef;
    Channel channel = std::move(pending->channel);
    const auto refuse = [&](const QString& reason) {
        reply(connection, topic, ref, joinRef, u"error"_s, {{u"reason"_s, reason}});
    };
    if (pending->failed) {
        refuse(u"The server is busy: join again later"_s);
    } else if (!pending->taskReadable) {
        refuse(u"Unauthorized: You do not have permissions to read from this Channel topic: %1"_s.arg(
            topic.mid(int(qstrlen("realtime:")))));
    } else if (!pending->presenceKeyError.isEmpty()) {
        refuse(pending->presenceKeyError);
    } else if (pending->missingTable >= 0) {
        const ChangeBinding& binding = channel.bindings.at(pending->missingTable);
        refuse(u"Unable to subscribe to changes with given parameters. Please check Realtime is enabled for the "
               u"given connect parameters: [schema: %1, table: %2, filters: [%3]]"_s.arg(
                   binding.schema, binding.table, binding.requested.value(u"filter"_s).toString()));
    } else {
        QJsonArray answered;
        for (ChangeBinding& binding : channel.bindings) {
            binding.id = nextBindingId_++;
            QJsonObject echo = binding.requested;
            echo.insert(u"id"_s, double(binding.id));
            answered.append(echo);
        }
        const bool hasBindings = !channel.bindings.isEmpty();
        const bool presenceEnabled = channel.presenceEnabled;
        const QString user = pending->user;
        // A join that raced with another of the same topic replaces it.
        if (auto existing = connection.channels.find(topic); existing != connection.channels.end()) {
            untrack(connection, existing->second);
            connection.channels.erase(existing);
        }
        channel.changeEnvelope = envelope(connection, topic, u"postgres_changes"_s, QJsonValue(), joinRef);
        connection.channels.emplace(topic, std::move(channel));
        reply(connection, topic, ref, joinRef, u"ok"_s, {{u"postgres_changes"_s, answered}});
        if (presenceEnabled)
            send(connection, topic, u"presence_state"_s, user.isEmpty() ? QJsonObject{} : presenceState(topic),
                 QJsonValue(), joinRef);
        if (hasBindings)
            send(connection, topic, u"system"_s,
                 QJsonObject{{u"channel"_s, topic.mid(int(qstrlen("realtime:")))},
                             {u"extension"_s, u"postgres_changes"_s},
                             {u"message"_s, u"Subscribed to PostgreSQL"_s},
                             {u"status"_s, u"ok"_s}},
                 QJsonValue(), joinRef);
    }
    if (connection.joining) resume(connection);
}

void RealtimeService::leave(Connection& connection, const QString& topic, const QString& ref) {
    auto it = connection.channels.find(topic);
    const QJsonValue joinRef = it->second.joinRef;
    untrack(connection, it->second);
    connection.channels.erase(it);
    reply(connection, topic, ref, joinRef, u"ok"_s, {});
    send(connection, topic, u"phx_close"_s, QJsonObject{}, QJsonValue(), joinRef);
}

void RealtimeService::closeChannel(Connection& connection, Channel& channel, const QString& reason) {
    const QString topic = channel.topic;
    const QJsonValue joinRef = channel.joinRef;
    send(connection, topic, u"system"_s,
         QJsonObject{{u"channel"_s, topic.mid(int(qstrlen("realtime:")))},
                     {u"extension"_s, u"system"_s},
                     {u"message"_s, reason},
                     {u"status"_s, u"error"_s}},
         QJsonValue(), joinRef);
    untrack(connection, channel);
    connection.channels.erase(topic);
    send(connection, topic, u"phx_close"_s, QJsonObject{}, QJsonValue(), joinRef);
}

void RealtimeService::updateToken(Connection& connection, Channel& channel, const QJsonObject& payload) {
    const auto role = roleFromToken(payload.value(u"access_token"_s).toString());
    if (const auto* error = std::get_if<QString>(&role)) {
        closeChannel(connection, channel, *error);
        return;
    }
    // The channel's presence belongs to the user who joined; another user's token ends it.
    const QString before = signedInUser(channel.role);
    if (!before.isEmpty() && !sameUser(before, signedInUser(std::get<RequestRole>(role)))) {
        closeChannel(connection, channel, u"The access token belongs to another user"_s);
        return;
    }
    channel.role = std::get<RequestRole>(role);
}

void RealtimeService::presence(Connection& connection, Channel& channel, const QString& ref,
                               const QJsonObject& payload) {
    const QString event = payload.value(u"event"_s).toString();
    if (event == u"track"_s) {
        QJsonObject meta = payload.value(u"payload"_s).toObject();
        const QString user = signedInUser(channel.role);
        const QJsonValue claimed = meta.value(u"userId"_s);
        const QString refusal = user.isEmpty() ? u"Presence needs a signed-in user"_s
                                : (!claimed.isUndefined() && !sameUser(claimed.toString(), user))
                                    ? u"A presence carries the signed-in user's own id"_s
                                    : QString();
        if (!refusal.isEmpty()) {
            reply(connection, channel.topic, ref, channel.joinRef, u"error"_s, {{u"reason"_s, refusal}});
            return;
        }
        meta.insert(u"phx_ref"_s, u"P%1"_s.arg(nextPresenceRef_++));
        QJsonObject leaves;
        if (channel.presenceMeta)
            leaves.insert(channel.presenceKey, QJsonObject{{u"metas"_s, QJsonArray{*channel.presenceMeta}}});
        channel.presenceMeta = meta;
        reply(connection, channel.topic, ref, channel.joinRef, u"ok"_s, {});
        // A track enables presence on a channel that joined without it; it starts from the state.
        if (!channel.presenceEnabled) {
            channel.presenceEnabled = true;
            send(connection, channel.topic, u"presence_state"_s, presenceState(channel.topic), QJsonValue(),
                 channel.joinRef);
        }
        broadcastPresenceDiff(channel.topic, {{channel.presenceKey, QJsonObject{{u"metas"_s, QJsonArray{meta}}}}},
                              leaves);
    } else if (event == u"untrack"_s) {
        reply(connection, channel.topic, ref, channel.joinRef, u"ok"_s, {});
        untrack(connection, channel);
    } else {
        reply(connection, channel.topic, ref, channel.joinRef, u"error"_s,
              {{u"reason"_s, u"unknown presence event"_s}});
    }
}

void RealtimeService::untrack(Connection&, Channel& channel) {
    if (!channel.presenceMeta) return;
    const QJsonObject leaves{{channel.presenceKey, QJsonObject{{u"metas"_s, QJsonArray{*channel.presenceMeta}}}}};
    channel.presenceMeta.reset();
    broadcastPresenceDiff(channel.topic, {}, leaves);
}

QJsonObject RealtimeService::presenceState(const QString& topic) const {
    QJsonObject state;
    for (const auto& connection : connections_) {
        auto it = connection->channels.find(topic);
        if (it == connection->channels.end() || !it->second.presenceMeta) continue;
        const QString& key = it->second.presenceKey;
        QJsonObject entry = state.value(key).toObject();
        QJsonArray metas = entry.value(u"metas"_s).toArray();
        metas.append(*it->second.presenceMeta);
        entry.insert(u"metas"_s, metas);
        state.insert(key, entry);
    }
    return state;
}

void RealtimeService::broadcastPresenceDiff(const QString& topic, const QJsonObject& joins,
                                            const QJsonObject& leaves) {
    const QJsonObject diff{{u"joins"_s, joins}, {u"leaves"_s, leaves}};
    for (const auto& connection : connections_) {
        auto it = connection->channels.find(topic);
        if (it == connection->channels.end() || !it->second.presenceEnabled || signedInUser(it->second.role).isEmpty())
            continue;
        send(*connection, topic, u"presence_diff"_s, diff, QJsonValue(), it->second.joinRef);
    }
}

RealtimeService::TableFacts RealtimeService::tableFacts(Database& db, const QString& schema, const QString& table) {
    std::lock_guard lock(tableCacheMutex_);
    if (tableCacheGeneration_ != context_.database.schemaGeneration()) {
        tableCache_.clear();
        tableCacheGeneration_ = context_.database.schemaGeneration();
    }
    const QString key = schema + u'.' + table;
    if (auto it = tableCache_.constFind(key); it != tableCache_.constEnd()) return *it;
    const SqlResult r = db.exec(uR"(
select a.attname, t.typname, coalesce(a.attnum = any (i.indkey), false), c.relrowsecurity,
       realtime.current_audience(c.oid)
from pg_class c
join pg_attribute a on a.attrelid = c.oid
join pg_type t on t.oid = a.atttypid
left join pg_index i on i.indrelid = c.oid and i.indisprimary
where c.oid = to_regclass(format('%I.%I', $1::text, $2::text)) and a.attnum > 0 and not a.attisdropped
order by a.attnum)"_s,
                                {schema, table});
    TableFacts facts;
    for (int i = 0; i < r.rowCount(); ++i) {
        facts.columns.append(QJsonObject{{u"name"_s, r.text(i, 0)}, {u"type"_s, r.text(i, 1)}});
        if (r.text(i, 2) == u"t"_s) facts.primaryKey.append(r.text(i, 0));
        facts.rowSecurity = r.text(i, 3) == u"t"_s;
        // A function name from our own catalog, spliced into a call: only a plain one is used.
        static const QRegularExpression plain(u"^[a-z_][a-z0-9_]*\\.[a-z_][a-z0-9_]*\\z"_s);
        if (plain.match(r.text(i, 4)).hasMatch()) facts.audience = r.text(i, 4);
    }
    return *tableCache_.insert(key, facts);
}

void RealtimeService::onChangeNotified(const QString& payload) {
    bool ok = false;
    const qint64 id = payload.toLongLong(&ok);
    if (!ok) return;
    // Notifications arrive in commit order; batches keep it.
    pendingChanges_.append(id);
    startBatch();
}

void RealtimeService::startBatch() {
    if (pendingChanges_.isEmpty() || !lane_ || int(batches_.size()) >= kBatchesInFlight) return;
    auto batch = std::make_shared<Batch>();
    batch->ids = std::exchange(pendingChanges_, {});
    batch->now = context_.jwt.now();
    for (const auto& connection : connections_) {
        if (connection->overflowed) continue;
        for (const auto& [topic, channel] : connection->channels)
            if (!channel.bindings.isEmpty())
                batch->subscribers.push_back(
                    {connection->id, topic, channel.joinRef, channel.bindings, channel.role, channel.changeEnvelope});
    }
    batches_.push_back(batch);
    const auto answered = [this, batch] {
        QMetaObject::invokeMethod(this, [this, batch] { onBatchAnswered(batch); }, Qt::QueuedConnection);
    };
    lane_->post([this, batch] { workBatch(batch); },
                [batch, answered] {
                    batch->failed = true;
                    answered();
                });
}

void RealtimeService::workBatch(const std::shared_ptr<Batch>& batch) {
    try {
        // With nobody to send them to, the changes are only cleared away.
        if (batch->subscribers.empty())
            DatabasePool::current().exec(u"delete from realtime.changes where id = any($1::bigint[])"_s,
                                         {idArray(batch->ids)});
        else
            batch->changes = fetchChanges(batch->ids);
    } catch (const SqlError& e) {
        std::fprintf(stderr, "realtime: changes could not be read: %s\n", qPrintable(e.message));
        batch->failed = true;
    }
    if (!batch->failed) matchBatch(*batch);
    checkBatch(batch);
}

std::vector<RealtimeService::Change> RealtimeService::fetchChanges(const QList<qint64>& ids) {
    Database& db = DatabasePool::current();
    const SqlResult r = db.exec(uR"(
with taken as (delete from realtime.changes where id = any($1::bigint[]) returning *)
select t.type, t.schema_name, t.table_name, t.record::text, t.old_record::text,
       to_json(t.commit_timestamp) #>> '{}'
from taken t join unnest($1::bigint[]) with ordinality u(id, position) on u.id = t.id
order by u.position)"_s,
                                {idArray(ids)});
    std::vector<Change> out;
    out.reserve(r.rowCount());
    for (int i = 0; i < r.rowCount(); ++i) {
        Change change;
        change.type = r.text(i, 0);
        change.schema = r.text(i, 1);
        change.table = r.text(i, 2);
        change.record = jsonObjectFrom(r.value(i, 3));
        change.oldRecord = jsonObjectFrom(r.value(i, 4));
        const TableFacts facts = tableFacts(db, change.schema, change.table);
        change.audience = facts.audience;
        QJsonObject data{{u"schema"_s, change.schema},
                         {u"table"_s, change.table},
                         {u"commit_timestamp"_s, r.text(i, 5)},
                         {u"type"_s, change.type},
                         {u"errors"_s, QJsonValue()},
                         {u"columns"_s, facts.columns}};
        if (!r.isNull(i, 3)) data.insert(u"record"_s, change.record);
        // As with the hosted service: a deleted row can no longer be checked against its
        // table's rules, so of a table with rules only its key goes out.
        if (!r.isNull(i, 4))
            data.insert(u"old_record"_s, change.type == u"DELETE"_s && facts.rowSecurity
                                             ? keyOf(change.oldRecord, facts.primaryKey)
                                             : change.oldRecord);
        change.data = QJsonDocument(data).toJson(QJsonDocument::Compact);
        out.push_back(std::move(change));
    }
    return out;
}

void RealtimeService::matchBatch(Batch& batch) {
    QHash<QString, int> identityIndex;
    // Per subscriber: -2 not yet known, -1 expired or the service role, else its identity.
    std::vector<int> identityOf(batch.subscribers.size(), -2);
    std::vector<bool> expired(batch.subscribers.size(), false);
    batch.matches.resize(batch.changes.size());
    for (size_t c = 0; c < batch.changes.size(); ++c) {
        const Change& change = batch.changes[c];
        const QJsonObject& filtered = change.type == u"DELETE"_s ? change.oldRecord : change.record;
        for (size_t s = 0; s < batch.subscribers.size(); ++s) {
            const Subscriber& subscriber = batch.subscribers[s];
            QByteArray ids;
            for (const ChangeBinding& binding : subscriber.bindings)
                if (binding.matches(change.type, change.schema, change.table, filtered))
                    ids += (ids.isEmpty() ? '[' : ',') + QByteArray::number(binding.id);
            if (ids.isEmpty()) continue;
            ids += ']';
            if (identityOf[s] == -2) {
                identityOf[s] = -1;
                const QJsonValue exp = subscriber.role.claims.value(u"exp"_s);
                if (exp.isDouble() && exp.toDouble() <= double(batch.now)) {
                    expired[s] = true;
                    batch.expired.push_back(int(s));
                } else if (subscriber.role.role != u"service_role"_s) {
                    // One access check per caller identity and change.
                    const QString identity = subscriber.role.role + u'|' + subscriber.role.claims.value(u"sub"_s).toString();
                    auto it = identityIndex.find(identity);
                    if (it == identityIndex.end()) {
                        it = identityIndex.insert(identity, int(batch.identities.size()));
                        batch.identities.append(subscriber.role);
                    }
                    identityOf[s] = *it;
                }
            }
            if (expired[s]) continue;
            batch.matches[c].push_back({int(s), identityOf[s], ids});
        }
    }
}

void RealtimeService::checkBatch(const std::shared_ptr<Batch>& batch) {
    // The batch is answered once every check has: its messages are written here, on the lane.
    const auto answered = [this, batch] {
        if (!batch->failed) composeBatch(*batch);
        QMetaObject::invokeMethod(this, [this, batch] { onBatchAnswered(batch); }, Qt::QueuedConnection);
    };
    if (batch->failed || batch->identities.isEmpty()) {
        answered();
        return;
    }
    // Signed-in callers of a table with an audience are decided for all of them in one
    // statement; everything else caller by caller (deleted rows, again, all at once).
    const int identities = int(batch->identities.size());
    QJsonArray callers;
    for (int i = 0; i < identities; ++i)
        if (const QString uid = callerId(batch->identities[i]); !uid.isEmpty())
            callers.append(QJsonObject{{u"i"_s, i}, {u"uid"_s, uid}});
    const bool allSignedIn = callers.size() == identities;
    QSet<QString> audiences;
    QJsonArray changes, rest;
    bool lookups = false, deletes = false;
    for (const Change& change : batch->changes) {
        const QJsonObject entry{{u"type"_s, change.type},
                                {u"schema"_s, change.schema},
                                {u"table"_s, change.table},
                                {u"record"_s, change.record},
                                {u"old_record"_s, change.oldRecord}};
        changes.append(entry);
        const bool deleted = change.type == u"DELETE"_s;
        if (!deleted && !change.audience.isEmpty() && !callers.isEmpty()) audiences.insert(change.audience);
        deletes = deletes || deleted;
        // What an audience decides for everyone is left out of the rest, keeping its place.
        if (!deleted && !change.audience.isEmpty() && allSignedIn) {
            rest.append(QJsonObject{{u"type"_s, u"DECIDED"_s}});
        } else {
            rest.append(entry);
            lookups = lookups || !deleted;
        }
    }
    const qint64 count = qint64(batch->changes.size());
    const auto answer = [batch, count](const SqlResult& r, int firstIdentity) {
        std::lock_guard lock(batch->mutex);
        for (int i = 0; i < r.rowCount(); ++i)
            batch->visible.insert((firstIdentity + r.text(i, 0).toLongLong()) * count + r.text(i, 1).toLongLong());
    };
    std::vector<std::function<void()>> checks;
    if (!audiences.isEmpty()) {
        checks.push_back([answer, audiences, changesText = QJsonDocument(changes).toJson(QJsonDocument::Compact),
                          callersText = QJsonDocument(callers).toJson(QJsonDocument::Compact)] {
            for (const QString& audience : audiences) {
                try {
                    answer(DatabasePool::current().exec(u"select identity, change from %1($1::jsonb, $2::jsonb)"_s.arg(audience),
                                                        {changesText, callersText}),
                           0);
                } catch (const SqlError& e) {
                    // Nobody but the service role reads a change whose check failed.
                    std::fprintf(stderr, "realtime: access check failed: %s\n", qPrintable(e.message));
                }
            }
        });
    }
    // Looked up caller by caller, the identities are shared out among the lane's connections.
    const int parts = !lookups && !deletes ? 0
                      : lookups            ? std::clamp(identities / kIdentitiesPerCheck, 1, lane_->size())
                                           : 1;
    const int perPart = parts > 0 ? (identities + parts - 1) / parts : identities;
    const QByteArray restText = QJsonDocument(rest).toJson(QJsonDocument::Compact);
    for (int first = 0; parts > 0 && first < identities; first += perPart) {
        QJsonArray part;
        for (int i = first; i < std::min(identities, first + perPart); ++i)
            part.append(QJsonObject{{u"role"_s, batch->identities[i].role}, {u"claims"_s, batch->identities[i].claims}});
        checks.push_back([answer, first, restText, part = QJsonDocument(part).toJson(QJsonDocument::Compact)] {
            try {
                answer(DatabasePool::current().exec(
                           u"select identity, change from realtime.visible_changes($1::jsonb, $2::jsonb)"_s,
                           {restText, part}),
                       first);
            } catch (const SqlError& e) {
                std::fprintf(stderr, "realtime: access check failed: %s\n", qPrintable(e.message));
            }
        });
    }
    if (checks.empty()) {
        answered();
        return;
    }
    // The first check runs here, on this batch's connection; the others on the lane's other
    // connections, posted first so that they run alongside.
    auto remaining = std::make_shared<std::atomic<int>>(int(checks.size()));
    const auto checked = [remaining, answered] {
        if (--*remaining == 0) answered();
    };
    for (size_t i = 1; i < checks.size(); ++i)
        lane_->post(
            [check = checks[i], checked] {
                check();
                checked();
            },
            checked);
    checks.front()();
    checked();
}

void RealtimeService::composeBatch(Batch& batch) {
    const qint64 count = qint64(batch.changes.size());
    for (size_t c = 0; c < batch.changes.size(); ++c) {
        const QByteArray& data = batch.changes[c].data;
        for (const Batch::Match& match : batch.matches[c]) {
            if (match.identity >= 0 && !batch.visible.contains(match.identity * count + qint64(c))) continue;
            const Subscriber& subscriber = batch.subscribers[match.subscriber];
            const Envelope& around = subscriber.envelope;
            batch.deliveries.push_back(
                {subscriber.connectionId, subscriber.topic, subscriber.joinRef,
                 QString::fromUtf8(around.before + "{\"data\":" + data + ",\"ids\":" + match.bindingIds + '}' +
                                   around.after)});
        }
    }
    batch.matches.clear();
    batch.visible.clear();
}

void RealtimeService::onBatchAnswered(const std::shared_ptr<Batch>& batch) {
    batch->answered = true;
    std::vector<std::shared_ptr<Batch>> ready;
    while (!batches_.empty() && batches_.front()->answered) {
        ready.push_back(std::move(batches_.front()));
        batches_.pop_front();
    }
    // The changes notified meanwhile are fetched and checked while these are sent.
    startBatch();
    for (const auto& next : ready)
        if (!next->failed) deliverBatch(*next);
}

void RealtimeService::deliverBatch(Batch& batch) {
    // A socket still this far behind from earlier messages gets no more.
    for (const auto& connection : connections_)
        if (connection->queuedBytes > kMaxQueuedBytes) closeBehind(*connection);
    // A channel whose token had expired when a change matched it is closed, unless it was
    // joined anew since.
    for (const int s : batch.expired) {
        const Subscriber& subscriber = batch.subscribers[s];
        Connection* connection = findConnection(subscriber.connectionId);
        if (!connection) continue;
        auto it = connection->channels.find(subscriber.topic);
        if (it != connection->channels.end() && it->second.joinRef == subscriber.joinRef)
            closeChannel(*connection, it->second, u"Token has expired"_s);
    }
    std::vector<Connection*> written;
    for (const Delivery& delivery : batch.deliveries) {
        Connection* connection = findConnection(delivery.connectionId);
        if (!connection) continue;
        // The channel may have left, or been joined anew, since the change was matched.
        auto it = connection->channels.find(delivery.topic);
        if (it == connection->channels.end() || it->second.joinRef != delivery.joinRef) continue;
        sendMessage(*connection, delivery.message);
        if (written.empty() || written.back() != connection) written.push_back(connection);
    }
    // Out now, each socket's share in one write, rather than on the loop's next turns.
    std::sort(written.begin(), written.end());
    written.erase(std::unique(written.begin(), written.end()), written.end());
    for (Connection* connection : written)
        if (!connection->overflowed) connection->socket->flush();
}

}  // namespace velmora::devserver
