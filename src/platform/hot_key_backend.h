#pragma once
// System-wide key grabs. One backend per process: X11 key grabs where the display server allows
// them, otherwise a backend that refuses every registration and says why. Registrations are named
// by the caller's 32-bit identifier; presses and releases come back as signals on the main thread.
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace velmora {

class HotKeyBackend : public QObject {
    Q_OBJECT
public:
    // Status of a registration: 0 registered, otherwise why not.
    static constexpr int ok = 0;
    static constexpr int unavailable = -1;  // no way to grab keys here (Wayland, offscreen)
    static constexpr int unknownKey = -2;   // the key code has no key on this keyboard
    static constexpr int alreadyTaken = -3; // another program holds the combination

    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    // Why keys cannot be grabbed, for settings panes; empty when available.
    virtual QString unavailableReason() const = 0;
    // Grabs the stored key code and modifier mask for the identifier, replacing an earlier grab
    // under the same identifier. Returns a status above.
    virtual int registerKey(std::uint32_t identifier, std::uint32_t keyCode, std::uint32_t storedModifiers) = 0;
    virtual void unregisterKey(std::uint32_t identifier) = 0;

    // The backend that suits the running display: X11 grabs on the xcb platform, otherwise unavailable.
    static std::unique_ptr<HotKeyBackend> createForPlatform(QObject* parent = nullptr);
    // The process-wide backend (created on first use).
    static HotKeyBackend& shared();

signals:
    // One press per physical press (held keys do not repeat) and one release per release.
    void pressed(std::uint32_t identifier);
    void released(std::uint32_t identifier);
};

class UnavailableHotKeyBackend final : public HotKeyBackend {
    Q_OBJECT
public:
    explicit UnavailableHotKeyBackend(QString reason, QObject* parent = nullptr);
    bool isAvailable() const override { return false; }
    QString unavailableReason() const override { return reason_; }
    int registerKey(std::uint32_t, std::uint32_t, std::uint32_t) override { return unavailable; }
    void unregisterKey(std::uint32_t) override {}

private:
    QString reason_;
};

}  // namespace velmora
