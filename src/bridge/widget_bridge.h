#pragma once
// What the app shares with its widgets program, apart from the URL scheme:
// - the signed-in session's credentials, in one keychain entry: written after sign-in, removed
//   at sign-out, so absent while nobody is signed in;
// - the day snapshot, "widget-snapshot.json" in the shared folder, replaced whole;
// - the widgets' queued done toggles, "widget-pending.json": a JSON array of actions, at most one
//   per task, which the widgets add to and the app drains.
// Files are written atomically; reads never fail (nothing, or an empty queue) and a failed write
// is logged. Dates are written in whole UTC seconds ("2025-01-31T14:05:00Z") and read strictly.
// The queue's read-modify-write and its drain hold one lock file beside it
// ("widget-pending.json.lock"), so a toggle recorded in the other program mid-drain is never lost.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "bridge/widget_snapshot.h"
#include "foundation/enum_table.h"
#include "foundation/json_coding.h"

namespace velmora {

class SessionStorage;

class WidgetBridge {
public:
    struct Credentials {
        QString supabaseURL;
        QString anonKey;
        QString accessToken;
        QDateTime expiresAt;
        QUuid userId;

        // The token lasts more than another minute.
        bool isUsable(const QDateTime& now) const { return now.secsTo(expiresAt) > 60; }

        static Credentials fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const Credentials&, const Credentials&) = default;
    };

    // A done toggle the widgets recorded.
    struct PendingAction {
        enum class Kind { complete, reopen };
        QUuid id;
        Kind kind = Kind::complete;
        QUuid taskId;
        QDateTime at;
        bool wasWritten = false;  // the widget already wrote the change to the backend

        static PendingAction fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const PendingAction&, const PendingAction&) = default;
    };

    // The snapshot file; none when there is none or it does not read.
    static std::optional<WidgetSnapshot> readSnapshot();
    static void write(const WidgetSnapshot& snapshot);
    // Adds the action in place of any earlier one for the same task, at the end.
    static void enqueue(const PendingAction& action);
    // The queue, left in place; empty when there is none or it does not read.
    static QList<PendingAction> pendingActions();
    // The queue, taken away: the file is first renamed out of the widgets' way (so a toggle
    // recorded meanwhile starts a new queue), read, and removed when it held actions. A file
    // that does not read, or holds an empty list, is put back as it was. `whileTaken` runs with
    // the file taken and the lock held (tests of the other program's timing).
    static QList<PendingAction> drainPendingActions(const std::function<void()>& whileTaken = {});

    // The keychain entry's name under the storage's service.
    static inline const QString credentialsKey = QStringLiteral("widget-credentials");

    explicit WidgetBridge(SessionStorage& storage);
    // The app's bridge, over the system keychain.
    static WidgetBridge& shared();

    // Replaces any earlier value; a failure is logged here and not reported.
    QCoro::Task<void> write(Credentials credentials);
    // A missing entry or a failure is ignored.
    QCoro::Task<void> clearCredentials();
    // None when nothing is stored or the entry cannot be read.
    QCoro::Task<std::optional<Credentials>> readCredentials();

private:
    SessionStorage& storage_;
};

// Exact, case-sensitive raw texts: "Complete" makes the whole queue unreadable.
template <>
struct EnumTable<WidgetBridge::PendingAction::Kind> {
    static constexpr std::array values{EnumCase{WidgetBridge::PendingAction::Kind::complete, "complete"},
                                       EnumCase{WidgetBridge::PendingAction::Kind::reopen, "reopen"}};
};

}  // namespace velmora
