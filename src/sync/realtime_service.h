#pragma once
// The app's one live feed of row changes: a single channel, "velmora:workspace", on every
// insert, update and delete of eight tables (not tied to a workspace: each change records the
// workspace of its row). Each change is counted per table and per (table, row workspace),
// handed to the one handler the main window installs, and announced (velmoraTaskChanged,
// velmoraLinksChanged). The app's own writes come back as echoes: they reach the handler but do
// not move the counters screens reload on. A resync (the channel back after a drop, a failed
// subscription that finally succeeded, the Refresh command) tells every screen changes may
// have been missed.
//
// A subscription that fails, or a channel that stops rejoining by itself (closed by the server,
// refused what was asked), leaves the client and is tried again after 2, 4, 8 … 60 s, without
// end. Everything runs on the GUI thread; nothing is logged or shown.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "foundation/cancellation.h"
#include "models/app_notification.h"
#include "models/task_item.h"
#include "backend/realtime_channel.h"

namespace velmora {

class SupabaseClient;

class RealtimeService : public QObject {
    Q_OBJECT
public:
    // In the order the channel subscribes to them.
    enum class Table { tasks, projects, calendarBlocks, calendarEvents, notifications, connectionHealth, aiRuns, taskDependencies };
    static const QList<Table>& allTables();
    static QString tableName(Table table);
    static std::optional<Table> tableFromName(const QString& name);

    struct Change {
        enum class Kind { insert, update, delete_ };
        Table table = Table::tasks;
        Kind kind = Kind::insert;
        std::optional<TaskItem> task;  // inserts and updates of tasks that decode
        std::optional<AppNotification> notification;  // likewise for notifications
        std::optional<QUuid> recordId;     // "id"
        std::optional<QUuid> taskId;       // "task_id"
        std::optional<QUuid> workspaceId;  // "workspace_id"
        bool isEcho = false;
        friend bool operator==(const Change&, const Change&) = default;
    };

    struct RevisionKey {
        Table table = Table::tasks;
        std::optional<QUuid> workspaceId;
        friend bool operator==(const RevisionKey&, const RevisionKey&) = default;
    };

    static inline const QString channelName = QStringLiteral("velmora:workspace");
    static constexpr std::chrono::seconds firstRetryDelay{2};
    static constexpr std::chrono::seconds longestRetryDelay{60};

    explicit RealtimeService(SupabaseClient& client, QObject* parent = nullptr);
    ~RealtimeService() override;

    // A change from a new row (inserts and updates) or from the old row (deletes); ids present
    // only as UUID texts; tasks and notifications decoded as the same row read through REST.
    static Change makeChange(Table table, Change::Kind kind, const QJsonObject& row);
    // Folds a change of `tasks` into a list that holds the tasks `belongs` accepts; answers
    // whether the list changed. A decoded task without assignees keeps the ones it had.
    static bool apply(const Change& change, QList<TaskItem>& tasks, const std::function<bool(const TaskItem&)>& belongs);

    const QHash<Table, qint64>& revisions() const { return revisions_; }
    const QHash<RevisionKey, qint64>& remoteRevisions() const { return remoteRevisions_; }
    const std::optional<Change>& lastChange() const { return lastChange_; }
    RealtimeChannel* channel() const { return channel_; }
    qint64 resyncs() const { return resyncs_; }
    bool isLive() const { return isLive_; }
    bool isRetrying() const { return retry_.has_value(); }

    // Called for every change, echoes included, after the counters moved. One owner: the main window.
    void setOnChange(std::function<void(const Change&)> handler);

    // Subscribes once (idle only); a failure starts the retries. Repeated calls are harmless.
    QCoro::Task<void> start();
    // Every screen reloads and every remembered load counts as stale.
    void resync();
    // The sum of the non-echo counters of `tables`: all workspaces, or `workspaceId` and rows
    // that named none.
    qint64 remoteRevision(const QList<Table>& tables, const std::optional<QUuid>& workspaceId) const;

    // Handles one row event of a watched table; what the channel's events go through.
    void handle(Table table, Change::Kind kind, const QJsonObject& row);

signals:
    void revisionsChanged();
    void remoteRevisionsChanged();
    void lastChangeChanged();
    void channelChanged();
    void resyncsChanged();
    void isLiveChanged();
    void retryChanged();

private:
    QCoro::Task<bool> subscribe();
    void setChannel(RealtimeChannel* channel);
    void setLive(bool live);
    void addResync();
    void statusChanged(RealtimeChannelStatus status);
    void channelEvent(const RealtimeChange& change);
    void subscriptionFailed();
    void startRetry();
    static QCoro::Task<void> retryLoop(QPointer<RealtimeService> self, CancellationToken token);
    static QCoro::Task<void> startSubscribing(QPointer<RealtimeService> self);

    SupabaseClient& client_;
    QHash<Table, qint64> revisions_;
    QHash<RevisionKey, qint64> remoteRevisions_;
    std::optional<Change> lastChange_;
    QPointer<RealtimeChannel> channel_;
    QList<QMetaObject::Connection> channelConnections_;
    std::function<void(const Change&)> onChange_;
    qint64 resyncs_ = 0;
    bool isLive_ = false;
    bool subscribing_ = false;
    std::optional<CancellationToken> retry_;
};

size_t qHash(const RealtimeService::RevisionKey& key, size_t seed = 0);

}  // namespace velmora
