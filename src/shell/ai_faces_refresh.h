#pragma once
// Keeps the shared AI faces fresh for the window's workspace: a refresh every five minutes on
// the clock, and another whenever AI runs (of this workspace) or tasks change on the backend.
// Lives as a child of the window content it serves; the loop ends with it.
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

#include "foundation/async.h"
#include "models/ai_face.h"

namespace velmora {

class AiFaceStore;
class Clock;
class RealtimeService;
class ReloadOnRemoteChange;

class AiFacesRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds period{300};
    using FetchRuns = std::function<QCoro::Task<QList<AiFaceStateRule::Run>>(QUuid workspaceId)>;

    AiFacesRefresh(AiFaceStore& store, RealtimeService& realtime, FetchRuns fetch, Clock& clock, QObject* view);

    // Restarts the loop for another workspace (none empties the faces); the same one changes nothing.
    void setWorkspaceId(const std::optional<QUuid>& workspaceId);
    void stop();
    // One refresh: the store is written only when the faces differ.
    QCoro::Task<void> refresh(std::optional<QUuid> workspaceId);

private:
    QCoro::Task<void> loop(std::optional<QUuid> workspaceId, CancellationToken token);

    QPointer<AiFaceStore> store_;
    FetchRuns fetch_;
    Clock& clock_;
    ReloadOnRemoteChange* reloads_;
    KeyedTask loop_;
    std::optional<QUuid> workspaceId_;
};

}  // namespace velmora
