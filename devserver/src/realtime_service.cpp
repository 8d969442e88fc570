#include "realtime_service.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>

#include <map>
#include <variant>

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
};

struct RealtimeService::Connection {
    QWebSocket* socket = nullptr;
    bool arrays = false;  // serializer 2.0.0
    RequestRole role;     // from the apikey the socket connected with
    qint64 lastSeen = 0;  // seconds, server clock
    std::map<QString, Channel> channels;
};

RealtimeService::RealtimeService(ServerContext& context, QObject* parent) : QObject(parent), context_(context) {}

RealtimeService::~RealtimeService() {
    for (auto& connection : connections_) {
        connection->socket->disconnect(this);
        connection->socket->deleteLater();
    }
}

void RealtimeService::attach(Server& server) {
    // Changes captured while no server was listening have no subscribers left to receive them.
    context_.database.exec(u"delete from realtime.changes"_s);
    context_.database.listen(kChangesChannel, [this](const QString& payload) { onChangeNotified(payload); });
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
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    connection->arrays = upgrade.query.queryItemValue(u"vsn"_s) == u"2.0.0"_s;
    connection->role = std::get<RequestRole>(role);
    connection->lastSeen = context_.jwt.now();
    Connection* raw = connection.get();
    connections_.push_back(std::move(connection));
    connect(socket, &QWebSocket::textMessageReceived, this, [this, raw](const QString& text) { onText(*raw, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, raw] { onClosed(raw); });
}

void RealtimeService::onClosed(Connection* connection) {
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [&](const auto& c) { return c.get() == connection; });
    if (it == connections_.end()) return;
    std::unique_ptr<Connection> owned = std::move(*it);
    connections_.erase(it);
    owned->socket->disconnect(this);
    owned->socket->deleteLater();
    // Everyone else on the topics this socket was in sees its presences leave.
    for (auto& [topic, channel] : owned->channels) {
        if (!channel.presenceMeta) continue;
        const QJsonObject leaves{{channel.presenceKey, QJsonObject{{u"metas"_s, QJsonArray{*channel.presenceMeta}}}}};
        broadcastPresenceDiff(topic, {}, leaves);
    }
}

void RealtimeService::send(Connection& connection, const QString& topic, const QString& event,
                           const QJsonValue& payload, const QJsonValue& ref, const QJsonValue& joinRef) {
    const RealtimeFrame frame{.topic = topic,
                              .event = event,
                              .payload = payload,
                              .ref = ref.isString() ? std::optional(ref.toString()) : std::nullopt,
                              .joinRef = joinRef.isUndefined() ? QJsonValue() : joinRef};
    connection.socket->sendTextMessage(QString::fromUtf8(frame.encode(connection.arrays)));
}

void RealtimeService::reply(Connection& connection, const QString& topic, const QString& ref,
                            const QJsonValue& joinRef, const QString& status, const QJsonObject& response) {
    send(connection, topic, u"phx_reply"_s, QJsonObject{{u"status"_s, status}, {u"response"_s, response}},
         ref.isNull() ? QJsonValue() : QJsonValue(ref), joinRef);
}

void RealtimeService::onText(Connection& connection, const QString& text) {
    connection.lastSeen = context_.jwt.now();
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

    Channel channel;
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

    if (const auto task = topicTask(topic); task && !mayReadTask(channel.role, *task)) {
        reply(connection, topic, ref, joinRef, u"error"_s,
              {{u"reason"_s, u"Unauthorized: You do not have permissions to read from this Channel topic: %1"_s
                                 .arg(topic.mid(int(qstrlen("realtime:"))))}});
        return;
    }

    // A signed-in user is present under their own id and no one else's.
    const QJsonObject config = payload.value(u"config"_s).toObject();
    const QString user = signedInUser(channel.role);
    channel.presenceKey = config.value(u"presence"_s).toObject().value(u"key"_s).toString();
    if (!user.isEmpty() && !channel.presenceKey.isEmpty() && !sameUser(channel.presenceKey, user)) {
        reply(connection, topic, ref, joinRef, u"error"_s,
              {{u"reason"_s, u"The presence key must be the signed-in user's id"_s}});
        return;
    }
    if (channel.presenceKey.isEmpty())
        channel.presenceKey = user.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : user.toUpper();
    // As on the hosted server, presence reaches only channels that ask for it.
    channel.presenceEnabled = config.value(u"presence"_s).toObject().value(u"enabled"_s).toBool();

    QJsonArray answered;
    for (const QJsonValue& value : config.value(u"postgres_changes"_s).toArray()) {
        const QJsonObject requested = value.toObject();
        ChangeBinding binding;
        binding.requested = requested;
        binding.event = requested.value(u"event"_s).toString(u"*"_s).toUpper();
        binding.schema = requested.value(u"schema"_s).toString(u"public"_s);
        binding.table = requested.value(u"table"_s).toString();
        static const QStringList events{u"*"_s, u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s};
        bool valid = events.contains(binding.event) && binding.setFilter(requested.value(u"filter"_s).toString());
        if (valid) {
            const SqlResult exists = context_.database.exec(
                binding.table.isEmpty() || binding.table == u"*"_s
                    ? u"select exists(select 1 from pg_namespace where nspname = $1)"_s
                    : u"select to_regclass(format('%I.%I', $1::text, $2::text)) is not null"_s,
                {binding.schema, binding.table});
            valid = exists.text(0, 0) == u"t"_s;
        }
        if (!valid) {
            reply(connection, topic, ref, joinRef, u"error"_s,
                  {{u"reason"_s, u"Unable to subscribe to changes with given parameters. Please check Realtime is "
                                 u"enabled for the given connect parameters: [schema: %1, table: %2, filters: [%3]]"_s
                                     .arg(binding.schema, binding.table,
                                          requested.value(u"filter"_s).toString())}});
            return;
        }
        binding.id = nextBindingId_++;
        QJsonObject echo = requested;
        echo.insert(u"id"_s, double(binding.id));
        answered.append(echo);
        channel.bindings.append(binding);
    }

    const bool hasBindings = !channel.bindings.isEmpty();
    const bool presenceEnabled = channel.presenceEnabled;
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

const RealtimeService::TableFacts& RealtimeService::tableFacts(const QString& schema, const QString& table) {
    if (tableCacheGeneration_ != context_.database.schemaGeneration()) {
        tableCache_.clear();
        tableCacheGeneration_ = context_.database.schemaGeneration();
    }
    const QString key = schema + u'.' + table;
    if (auto it = tableCache_.constFind(key); it != tableCache_.constEnd()) return *it;
    const SqlResult r = context_.database.exec(uR"(
select a.attname, t.typname, coalesce(a.attnum = any (i.indkey), false), c.relrowsecurity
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
    }
    return *tableCache_.insert(key, facts);
}

bool RealtimeService::mayReadTask(const RequestRole& role, const QString& taskId) {
    if (signedInUser(role).isEmpty() || QUuid::fromString(taskId).isNull()) return false;
    try {
        return context_.database.transactionAs(role, [&](Database& db) {
            return db.exec(u"select exists (select 1 from public.tasks where id = $1::uuid)"_s, {taskId}).text(0, 0) ==
                   u"t"_s;
        });
    } catch (const SqlError&) {
        return false;
    }
}

bool RealtimeService::mayRead(const RequestRole& role, const QString& type, const QString& schema,
                              const QString& table, const QJsonObject& record, const QJsonObject& oldRecord) {
    if (role.role == u"service_role"_s) return true;
    try {
        return context_.database.transactionAs(role, [&](Database& db) {
            const SqlResult r =
                type == u"DELETE"_s
                    ? db.exec(u"select realtime.old_row_visible($1::jsonb)"_s,
                              {QJsonDocument(oldRecord).toJson(QJsonDocument::Compact)})
                    : db.exec(u"select realtime.row_visible($1, $2, $3::jsonb)"_s,
                              {schema, table, QJsonDocument(record).toJson(QJsonDocument::Compact)});
            return r.rowCount() == 1 && r.text(0, 0) == u"t"_s;
        });
    } catch (const SqlError&) {
        // A role without rights on the table reads nothing.
        return false;
    }
}

void RealtimeService::onChangeNotified(const QString& payload) {
    bool ok = false;
    const qint64 id = payload.toLongLong(&ok);
    if (!ok) return;
    SqlResult r;
    try {
        r = context_.database.exec(uR"(
delete from realtime.changes where id = $1::bigint
returning type, schema_name, table_name, record::text, old_record::text, to_json(commit_timestamp) #>> '{}')"_s,
                                   {QString::number(id)});
    } catch (const SqlError&) {
        return;
    }
    if (r.rowCount() == 0) return;
    const QString type = r.text(0, 0), schema = r.text(0, 1), table = r.text(0, 2);
    const QJsonObject record = jsonObjectFrom(r.value(0, 3));
    const QJsonObject oldRecord = jsonObjectFrom(r.value(0, 4));
    const QString commitTimestamp = r.text(0, 5);
    const QJsonObject& filtered = type == u"DELETE"_s ? oldRecord : record;

    QJsonObject data{{u"schema"_s, schema},
                     {u"table"_s, table},
                     {u"commit_timestamp"_s, commitTimestamp},
                     {u"type"_s, type},
                     {u"errors"_s, QJsonValue()}};
    bool columnsAdded = false;
    if (!r.isNull(0, 3)) data.insert(u"record"_s, record);
    if (!r.isNull(0, 4)) data.insert(u"old_record"_s, oldRecord);

    QHash<QString, bool> verdicts;  // one access check per caller identity and change
    const qint64 now = context_.jwt.now();
    // Sending can close channels (expired tokens), so walk a snapshot of the connections.
    std::vector<Connection*> snapshot;
    for (const auto& c : connections_) snapshot.push_back(c.get());
    for (Connection* connection : snapshot) {
        std::vector<QString> topics;
        for (const auto& [topic, channel] : connection->channels) topics.push_back(topic);
        for (const QString& topic : topics) {
            auto it = connection->channels.find(topic);
            if (it == connection->channels.end()) continue;
            Channel& channel = it->second;
            QJsonArray ids;
            for (const ChangeBinding& binding : channel.bindings)
                if (binding.matches(type, schema, table, filtered)) ids.append(double(binding.id));
            if (ids.isEmpty()) continue;
            const QJsonValue exp = channel.role.claims.value(u"exp"_s);
            if (exp.isDouble() && exp.toDouble() <= double(now)) {
                closeChannel(*connection, channel, u"Token has expired"_s);
                continue;
            }
            const QString identity = channel.role.role + u'|' + channel.role.claims.value(u"sub"_s).toString();
            auto verdict = verdicts.find(identity);
            if (verdict == verdicts.end())
                verdict = verdicts.insert(identity, mayRead(channel.role, type, schema, table, record, oldRecord));
            if (!*verdict) continue;
            if (!columnsAdded) {
                const TableFacts& facts = tableFacts(schema, table);
                data.insert(u"columns"_s, facts.columns);
                // As with the hosted service: a deleted row can no longer be checked against its
                // table's rules, so of a table with rules only its key goes out.
                if (type == u"DELETE"_s && facts.rowSecurity)
                    data.insert(u"old_record"_s, keyOf(oldRecord, facts.primaryKey));
                columnsAdded = true;
            }
            send(*connection, topic, u"postgres_changes"_s, QJsonObject{{u"data"_s, data}, {u"ids"_s, ids}},
                 QJsonValue(), channel.joinRef);
        }
    }
}

}  // namespace velmora::devserver
