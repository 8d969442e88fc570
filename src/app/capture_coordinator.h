#pragma once
// The two system-wide capture keys: a fixed one (option+command+U, Ctrl+Alt+U here) and the
// user's quick key (control+Space unless changed). Once capture is ready (signed in with a
// current workspace) both are registered; a short press toggles the capture panel unless the
// coach card takes it first, a hold of 350 ms or more talks to the coach until release.
#include <QObject>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/cancellation.h"

namespace velmora {

class CapturePanelController;
class Clock;
class GlobalHotKey;
class HotKeyBackend;
class UserDefaults;
struct QuickKeyChoice;

class CaptureCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint32_t fixedKeyCode = 32;        // U
    static constexpr std::uint32_t fixedKeyModifiers = 0x0900;  // command + option
    static constexpr std::chrono::milliseconds holdThreshold{350};

    // The backend, clock and defaults default to the process's own.
    explicit CaptureCoordinator(HotKeyBackend* backend = nullptr, Clock* clock = nullptr,
                                UserDefaults* defaults = nullptr, QObject* parent = nullptr);
    ~CaptureCoordinator() override;

    CapturePanelController& controller() const { return *controller_; }
    GlobalHotKey& hotKey() const { return *hotKey_; }
    GlobalHotKey& quickKey() const { return *quickKey_; }
    bool hotKeyRegistered() const { return hotKeyRegistered_; }
    bool quickKeyRegistered() const { return quickKeyRegistered_; }
    bool quickKeyDown() const { return quickKeyDown_; }
    bool isListening() const { return isListening_; }
    bool isReady() const { return isReady_; }
    bool hasHoldTimer() const { return holdTimer_.has_value(); }

    using Hook = std::function<bool()>;
    void setFocusFirst(Hook hook);
    void setDayFirst(Hook hook);
    void setListenFirst(Hook hook);
    void setListenEnd(std::function<void()> hook);

    // Points the capture panel at the workspace and user and, on the first ready bind, registers
    // the keys (a failed fixed key is tried again by later ready binds).
    void bind(std::optional<QUuid> workspaceId, std::optional<QUuid> userId);
    // (Re)registers or removes the quick key; answers quickKeyRegistered().
    bool registerQuickKey(bool enabled, const QuickKeyChoice& choice);
    // A short press: the coach card first, else toggle the panel.
    void activate();
    void keyDown();
    void keyUp();

signals:
    void isReadyChanged(bool ready);
    void hotKeyRegisteredChanged(bool registered);
    void quickKeyRegisteredChanged(bool registered);
    void isListeningChanged(bool listening);
    void hooksChanged();

private:
    void setIsReady(bool value);
    void setHotKeyRegistered(bool value);
    void setQuickKeyRegistered(bool value);
    void setIsListening(bool value);
    void startHoldTimer();

    HotKeyBackend* backend_;
    Clock* clock_;
    UserDefaults* defaults_;
    std::unique_ptr<CapturePanelController> controller_;
    std::unique_ptr<GlobalHotKey> hotKey_;
    bool hotKeyRegistered_ = false;
    std::unique_ptr<GlobalHotKey> quickKey_;
    bool quickKeyRegistered_ = false;
    Hook focusFirst_;
    Hook dayFirst_;
    Hook listenFirst_;
    std::function<void()> listenEnd_;
    bool quickKeyDown_ = false;
    std::optional<CancellationToken> holdTimer_;
    bool isListening_ = false;
    bool isReady_ = false;
};

}  // namespace velmora
