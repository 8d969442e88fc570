#include "sync/realtime_service.h"

#include "backend/realtime_channel.h"
#include "backend/realtime_client.h"
#include "backend/supabase_client.h"
#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "foundation/uuid_text.h"
#include "stores/local_writes.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

std::optional<QUuid> idColumn(const QJsonObject& row, QLatin1StringView column) {
    const QJsonValue value = row.value(column);
    if (!value.isString()) return std::nullopt;
    return parseUuid(value.toString());
}

template <class T>
std::optional<T> decodeRow(const QJsonObject& row) {
    try {
        return decodeJson<T>(QJsonValue(row));
    } catch (...) {
        return std::nullopt;  // the change still goes out, without the row
    }
}

}  // namespace

size_t qHash(const RealtimeService::RevisionKey& key, size_t seed) {
    return qHashMulti(seed, int(key.table), key.workspaceId.has_value(), key.workspaceId.value_or(QUuid()));
}

const QList<RealtimeService::Table>& RealtimeService::allTables() {
    static const QList<Table> tables{Table::tasks,         Table::projects,         Table::calendarBlocks, Table::calendarEvents,
                                     Table::notifications, Table::connectionHealth, Table::aiRuns,         Table::taskDependencies};
    return tables;
}

QString RealtimeService::tableName(Table table) {
    switch (table) {
    case Table::tasks: return u"tasks"_s;
    case Table::projects: return u"projects"_s;
    case Table::calendarBlocks: return u"calendar_blocks"_s;
    case Table::calendarEvents: return u"calendar_events"_s;
    case Table::notifications: return u"notifications"_s;
    case Table::connectionHealth: return u"connection_health"_s;
    case Table::aiRuns: return u"ai_runs"_s;
    case Table::taskDependencies: return u"task_dependencies"_s;
    }
    return {};
}

std::optional<RealtimeService::Table> RealtimeService::tableFromName(const QString& name) {
    for (Table table : allTables())
        if (tableName(table) == name) return table;
    return std::nullopt;
}

RealtimeService::RealtimeService(SupabaseClient& client, QObject* parent) : QObject(parent), client_(client) {}

RealtimeService::~RealtimeService() {
    if (retry_) retry_->cancel();
}

RealtimeService::Change RealtimeService::makeChange(Table table, Change::Kind kind, const QJsonObject& row) {
    Change change;
    change.table = table;
    change.kind = kind;
    change.recordId = idColumn(row, "id"_L1);
    change.taskId = idColumn(row, "task_id"_L1);
    change.workspaceId = idColumn(row, "workspace_id"_L1);
    if (kind == Change::Kind::delete_) return change;  // a deleted row carries its key, nothing to decode
    if (table == Table::tasks) change.task = decodeRow<TaskItem>(row);
    if (table == Table::notifications) change.notification = decodeRow<AppNotification>(row);
    return change;
}

bool RealtimeService::apply(const Change& change, QList<TaskItem>& tasks, const std::function<bool(const TaskItem&)>& belongs) {
    if (change.table != Table::tasks) return false;
    if (change.kind == Change::Kind::delete_) {
        if (!change.recordId) return false;
        return tasks.removeIf([&change](const TaskItem& task) { return task.id == *change.recordId; }) > 0;
    }
    if (!change.task) return false;
    TaskItem incoming = *change.task;
    qsizetype index = -1;
    for (qsizetype i = 0; i < tasks.size() && index < 0; ++i)
        if (tasks[i].id == incoming.id) index = i;
    if (index < 0) {
        if (!belongs(incoming)) return false;
        tasks.append(incoming);
        return true;
    }
    if (belongs(incoming)) {
        // A realtime row carries no assignees: keep the ones the list knew.
        if (!incoming.assignees) incoming.assignees = tasks[index].assignees;
        tasks[index] = incoming;
    } else {
        tasks.removeAt(index);
    }
    return true;
}

void RealtimeService::setOnChange(std::function<void(const Change&)> handler) { onChange_ = std::move(handler); }

void RealtimeService::setChannel(RealtimeChannel* channel) {
    for (const auto& connection : std::as_const(channelConnections_)) disconnect(connection);
    channelConnections_.clear();
    channel_ = channel;
    emit channelChanged();
}

void RealtimeService::setLive(bool live) {
    if (isLive_ == live) return;
    isLive_ = live;
    emit isLiveChanged();
}

void RealtimeService::addResync() {
    ++resyncs_;
    emit resyncsChanged();
    NotificationCenter::defaultCenter().post(notifications::velmoraLinksChanged);
}

void RealtimeService::resync() {
    addResync();
    LocalWrites::shared().countChange();
}

QCoro::Task<void> RealtimeService::start() {
    if (channel_ || retry_ || subscribing_) co_return;
    QPointer<RealtimeService> self(this);
    const bool subscribed = co_await subscribe();
    if (self && !subscribed) self->startRetry();
}

QCoro::Task<bool> RealtimeService::subscribe() {
    QPointer<RealtimeService> self(this);
    subscribing_ = true;
    RealtimeChannel* channel = client_.realtime().channel(channelName);
    setChannel(channel);
    for (Table table : allTables()) {
        PostgresChangesBinding binding;
        binding.table = tableName(table);
        channel->onPostgresChanges(binding);
    }
    // Events are handled one whole at a time, in arrival order, from the moment the channel is in.
    channelConnections_ << connect(channel, &RealtimeChannel::postgresChange, this, &RealtimeService::channelEvent);
    bool joined = true;
    try {
        co_await channel->subscribe();
    } catch (...) {
        joined = false;
    }
    if (!self) co_return false;
    subscribing_ = false;
    if (!joined || channel_ != channel) {
        // The client would go on joining it: leave it, so the next attempt makes a new channel.
        if (channel_ == channel) {
            setChannel(nullptr);
            client_.realtime().removeChannel(channel);
        }
        co_return false;
    }
    setLive(true);  // the first subscription is not a resync
    channelConnections_ << connect(channel, &RealtimeChannel::statusChanged, this, &RealtimeService::statusChanged);
    co_return true;
}

void RealtimeService::statusChanged(RealtimeChannelStatus status) {
    if (status == RealtimeChannelStatus::subscribed) {
        if (!isLive_) {
            setLive(true);
            addResync();
            LocalWrites::shared().countChange();
        }
        return;
    }
    setLive(false);
    // Dropped: the client rejoins by itself. A channel that gave up is a failed subscription.
    if (channel_ && !channel_->keepsJoining()) subscriptionFailed();
}

void RealtimeService::subscriptionFailed() {
    RealtimeChannel* channel = channel_;
    setChannel(nullptr);
    if (channel) client_.realtime().removeChannel(channel);
    startRetry();
}

void RealtimeService::startRetry() {
    if (retry_) return;
    CancellationToken token;
    retry_ = token;
    emit retryChanged();
    retryLoop(QPointer<RealtimeService>(this), token);
}

QCoro::Task<void> RealtimeService::retryLoop(QPointer<RealtimeService> self, CancellationToken token) {
    auto clear = [&self, &token] {
        if (self && self->retry_ && *self->retry_ == token) {
            self->retry_.reset();
            emit self->retryChanged();
        }
    };
    std::chrono::milliseconds delay = firstRetryDelay;
    for (;;) {
        if (token.isCancelled()) {
            clear();
            co_return;
        }
        const bool slept = co_await Clock::system().sleepUnlessCancelled(delay, token);
        if (!self || !slept) co_return;
        const bool subscribed = co_await self->subscribe();
        if (!self) co_return;
        if (subscribed) {
            self->addResync();
            LocalWrites::shared().countChange();
            clear();
            co_return;
        }
        delay = std::min<std::chrono::milliseconds>(delay * 2, longestRetryDelay);
    }
}

void RealtimeService::channelEvent(const RealtimeChange& event) {
    const std::optional<Table> table = tableFromName(event.table);
    if (!table || event.schema != "public"_L1) return;
    switch (event.type) {
    case RealtimeChangeType::insert: handle(*table, Change::Kind::insert, event.record); break;
    case RealtimeChangeType::update: handle(*table, Change::Kind::update, event.record); break;
    case RealtimeChangeType::delete_: handle(*table, Change::Kind::delete_, event.oldRecord); break;
    }
}

void RealtimeService::handle(Table table, Change::Kind kind, const QJsonObject& row) {
    Change change = makeChange(table, kind, row);
    change.isEcho = LocalWrites::shared().isEcho({change.recordId, change.taskId}, Clock::system().now());
    ++revisions_[table];
    emit revisionsChanged();
    if (!change.isEcho) {
        ++remoteRevisions_[RevisionKey{table, change.workspaceId}];
        emit remoteRevisionsChanged();
        LocalWrites::shared().countChange();
    }
    lastChange_ = change;
    emit lastChangeChanged();
    QPointer<RealtimeService> self(this);
    if (onChange_) {
        const auto handler = onChange_;  // may be replaced from inside
        handler(change);
    }
    if (!self) return;
    if (table == Table::tasks)
        NotificationCenter::defaultCenter().post(notifications::velmoraTaskChanged,
                                                 change.recordId ? QVariant::fromValue(*change.recordId) : QVariant());
    if (table == Table::taskDependencies) NotificationCenter::defaultCenter().post(notifications::velmoraLinksChanged);
}

qint64 RealtimeService::remoteRevision(const QList<Table>& tables, const std::optional<QUuid>& workspaceId) const {
    qint64 sum = 0;
    for (auto it = remoteRevisions_.cbegin(); it != remoteRevisions_.cend(); ++it) {
        if (!tables.contains(it.key().table)) continue;
        if (workspaceId && it.key().workspaceId && *it.key().workspaceId != *workspaceId) continue;
        sum += it.value();
    }
    return sum;
}

}  // namespace velmora
