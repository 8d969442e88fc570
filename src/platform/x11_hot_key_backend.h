#pragma once
// Key grabs on the X11 root window. Each combination is grabbed four times (with and without
// NumLock and CapsLock) so the lock keys never stop a shortcut. Held keys: X repeats a held key
// as release/press pairs; the backend asks the server for detectable repeat and, where that is
// refused, drops a release that a press with the same timestamp follows.
#include "platform/hot_key_backend.h"
#include "platform/key_repeat_filter.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <optional>

namespace velmora {

class X11HotKeyBackend final : public HotKeyBackend, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Only on the xcb platform; use isAvailable() to learn whether a display was found.
    explicit X11HotKeyBackend(QObject* parent = nullptr);
    ~X11HotKeyBackend() override;

    bool isAvailable() const override { return display_ != nullptr; }
    QString unavailableReason() const override;
    int registerKey(std::uint32_t identifier, std::uint32_t keyCode, std::uint32_t storedModifiers) override;
    void unregisterKey(std::uint32_t identifier) override;

private:
    struct Grab {
        unsigned int x11KeyCode = 0;
        unsigned int modifiers = 0;
        KeyRepeatFilter repeats{true};
    };
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool grab(const Grab& grab);
    void ungrab(const Grab& grab);
    std::optional<std::uint32_t> find(unsigned int keyCode, unsigned int state) const;
    void report(std::uint32_t identifier, KeyRepeatFilter::Events events);

    void* display_ = nullptr;  // Display*
    unsigned long root_ = 0;
    unsigned int numLockMask_ = 0;
    bool detectableRepeat_ = false;
    QHash<std::uint32_t, Grab> grabs_;
};

}  // namespace velmora
