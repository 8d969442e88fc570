#pragma once
// Who else looks at the same item right now: joins the presence channel named by the item's key,
// publishes the local user there as a Viewer, follows everybody's joins and leaves, and keeps
// `others`: the people other than the user, one per user, sorted by name. One tracker per main
// window; it joins when a task detail is shown and stops when it goes. On the GUI thread;
// failures only leave it half joined, silently.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "backend/realtime_message.h"
#include "backend/realtime_channel.h"

namespace velmora {

class SupabaseClient;

// A person on a presence channel; the tracked state is exactly "userId" (upper case),
// "fullName" and "avatarUrl" (the last two left out when absent).
struct Viewer {
    QUuid userId;
    std::optional<QString> fullName;
    std::optional<QString> avatarUrl;

    // None for a state without a valid "userId".
    static std::optional<Viewer> fromState(const QJsonObject& state);
    QJsonObject state() const;
    // The full name when present and not empty, else "Teammate".
    QString sortName() const;
    friend bool operator==(const Viewer&, const Viewer&) = default;
};
size_t qHash(const Viewer& viewer, size_t seed = 0);

struct PresenceRoster {
    QUuid me;
    QHash<QString, Viewer> byKey;  // presence key → viewer, the user's own clients included
    friend bool operator==(const PresenceRoster&, const PresenceRoster&) = default;

    // Everybody but `me`, one per user, by sort name (case-insensitive, then user id).
    QList<Viewer> others() const;
};

class PresenceTracker : public QObject {
    Q_OBJECT
public:
    explicit PresenceTracker(SupabaseClient& client, QObject* parent = nullptr);
    ~PresenceTracker() override;

    // "presence:task:" and the task's id in lower case.
    static QString taskKey(const QUuid& taskId);

    const QList<Viewer>& others() const { return others_; }
    const std::optional<PresenceRoster>& roster() const { return roster_; }
    RealtimeChannel* channel() const { return channel_; }
    const std::optional<QString>& currentKey() const { return currentKey_; }

    // Makes `key` the item watched and `me` the published viewer; the key already joined does
    // nothing. A join that a newer one overtook leaves its own channel.
    QCoro::Task<void> join(QString key, Viewer me);
    QCoro::Task<void> stop();
    QCoro::Task<void> leave();

signals:
    void othersChanged();

private:
    void setOthers(const QList<Viewer>& others);
    void presenceChanged(const RealtimePresenceDiff& diff);
    QCoro::Task<void> dropChannel(QPointer<RealtimeChannel> channel);

    SupabaseClient& client_;
    QList<Viewer> others_;
    std::optional<PresenceRoster> roster_;
    QPointer<RealtimeChannel> channel_;
    QMetaObject::Connection listener_;
    std::optional<QString> currentKey_;
    quint64 joins_ = 0;  // which join is the latest
};

}  // namespace velmora
