#pragma once
// The focus session and what hangs off it (its sound, the published presence, the activity
// monitor, the call detector), as far as the shell builds and wires them. The focus subsystem
// replaces these with the real ones.
#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/enum_table.h"
#include "models/task_item.h"
#include "sync/app_sources.h"

namespace velmora {

class CalendarRepositoring;
class SupabaseClient;
class UserDefaults;

struct FocusHandover {
    QUuid taskId;
    QDateTime startedAt;
    std::optional<QDateTime> endsAt;
    double remaining = 0;
    double sessionLength = 0;
};

class FocusSession : public FocusSource {
    Q_OBJECT
public:
    using State = FocusSource::State;

    explicit FocusSession(std::shared_ptr<CalendarRepositoring> calendar, QObject* parent = nullptr);

    State state() const override { return state_; }
    double remaining() const override { return remaining_; }
    void setRemaining(double seconds) { remaining_ = seconds; }
    std::optional<QUuid> userId() const { return userId_; }
    std::optional<QUuid> workspaceId() const { return workspaceId_; }
    void setUserId(std::optional<QUuid> id);
    void setWorkspaceId(std::optional<QUuid> id);
    bool runsOver() const { return runsOver_; }
    void setRunsOver(bool runsOver) { runsOver_ = runsOver; }
    bool hasOverrun() const { return hasOverrun_; }
    const std::optional<TaskItem>& task() const override { return task_; }

    std::function<std::optional<double>()> idleSeconds;
    std::function<void(const std::optional<FocusHandover>&, State)> onPresence;

    void start(const TaskItem& task);
    QCoro::Task<void> stop(bool log, std::optional<QDateTime> endedAt = std::nullopt);
    // Moves the session's state (the session's own ticker does this; tests and the overlay too).
    void setState(State state);
    void setHasOverrun(bool overrun) { hasOverrun_ = overrun; }

signals:
    void stateChanged(velmora::FocusSource::State previous, velmora::FocusSource::State current);
    void identityChanged();

private:
    std::shared_ptr<CalendarRepositoring> calendar_;
    State state_ = State::idle;
    double remaining_ = 0;
    std::optional<QUuid> userId_;
    std::optional<QUuid> workspaceId_;
    std::optional<TaskItem> task_;
    bool runsOver_ = false;
    bool hasOverrun_ = false;
};

enum class FocusSoundKind { deepFocus, flow, rainfall, brownNoise };
template <>
struct EnumTable<FocusSoundKind> {
    static constexpr std::array values{EnumCase{FocusSoundKind::deepFocus, "deep-focus"},
                                       EnumCase{FocusSoundKind::flow, "flow"},
                                       EnumCase{FocusSoundKind::rainfall, "rainfall"},
                                       EnumCase{FocusSoundKind::brownNoise, "brown-noise"}};
};

// The one focus sound player. What it plays is the focus subsystem's; here it keeps the state
// the wiring drives.
class FocusSoundPlayer {
public:
    // Over the given defaults; the standard ones (read at each use) without.
    explicit FocusSoundPlayer(UserDefaults* defaults = nullptr) : defaults_(defaults) {}
    static FocusSoundPlayer& shared();

    UserDefaults& defaults() const;
    // "focus.sound.enabled"; false when absent or not a Boolean.
    bool isEnabled() const;
    void play(FocusSoundKind kind);
    void stop(bool deferredTeardown);
    void setDucked(bool ducked);

    std::optional<FocusSoundKind> playing() const { return playing_; }
    bool isDucked() const { return ducked_; }

private:
    UserDefaults* defaults_;
    std::optional<FocusSoundKind> playing_;
    bool ducked_ = false;
};

class PresenceRepositoring {
public:
    virtual ~PresenceRepositoring() = default;
};
class SupabasePresenceRepository final : public PresenceRepositoring {
public:
    explicit SupabasePresenceRepository(SupabaseClient* client) : client_(client) {}

private:
    SupabaseClient* client_;
};

class PresencePublisher : public QObject {
    Q_OBJECT
public:
    PresencePublisher(std::shared_ptr<PresenceRepositoring> repository, std::function<QDateTime()> clock,
                      QObject* parent = nullptr);
    void focusChanged(const std::optional<FocusHandover>& handover, FocusSession::State state);
    void setInCall(bool inCall);
    bool inCallPublished() const { return inCall_; }
    bool offList() const { return offList_; }

private:
    std::shared_ptr<PresenceRepositoring> repository_;
    std::function<QDateTime()> clock_;
    bool offList_ = false;
    bool inCall_ = false;
};

class ActivityMonitor : public ActivitySource {
    Q_OBJECT
public:
    explicit ActivityMonitor(QObject* parent = nullptr);
    // Starts watching when "activity.enabled" is on and it is not watching yet.
    void start(UserDefaults& defaults);
    bool isWatching() const override { return watching_; }
    // Nothing is recorded until the activity subsystem comes.
    QList<ActivitySegment> todaySegments() const override { return {}; }
    bool isTopAppFrontmost(const QUuid&) const override { return false; }
    double secondsOnTask(const QUuid&) const override { return 0; }

    std::function<std::optional<QUuid>()> currentTaskId;
    std::function<std::optional<QUuid>()> currentProjectId;

private:
    bool watching_ = false;
};

class CallPresence : public QObject {
    Q_OBJECT
public:
    explicit CallPresence(QObject* parent = nullptr);
    bool isInCall() const { return inCall_; }
    void setInCall(bool inCall);
    void start() { running_ = true; }
    bool isRunning() const { return running_; }

    std::function<void(bool)> onChange;

signals:
    void isInCallChanged(bool inCall);

private:
    bool inCall_ = false;
    bool running_ = false;
};

}  // namespace velmora
