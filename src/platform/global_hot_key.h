#pragma once
// One system-wide shortcut of the app. Each key takes the next identifier of a process-wide
// counter (starting at 1); registering hands the stored key code and modifier mask to the hot-key
// backend, and its presses and releases call the key's actions on the main thread, queued after
// the event that caused them.
#include <QObject>
#include <cstdint>
#include <functional>

namespace velmora {

class HotKeyBackend;

class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // The backend defaults to the process-wide one.
    explicit GlobalHotKey(HotKeyBackend* backend = nullptr, QObject* parent = nullptr);
    ~GlobalHotKey() override;  // drops the registration and both actions

    // The counter's next identifier, without taking it; `advanceIdentifierCounter` takes `count`.
    static std::uint32_t peekNextIdentifier();
    static void advanceIdentifierCounter(std::uint32_t count);
    // A key with an identifier chosen by the caller (taken from the counter beforehand).
    GlobalHotKey(std::uint32_t identifier, HotKeyBackend* backend, QObject* parent = nullptr);

    std::uint32_t identifier() const { return identifier_; }
    bool isRegistered() const { return registered_; }

    // Replaces any earlier registration; returns the backend's status (0 registered).
    int registerKey(std::uint32_t keyCode, std::uint32_t storedModifiers, Action press, Action release);
    void unregisterKey();

    // How many keyboard layouts the user can switch between; 1 when that cannot be read.
    static int selectableInputSourceCount();

private:
    void deliver(std::uint32_t identifier, bool press);

    std::uint32_t identifier_;
    HotKeyBackend* backend_;
    bool registered_ = false;
    Action press_;
    Action release_;
};

}  // namespace velmora
