#include "platform/x11_hot_key_backend.h"

#include "platform/key_codes.h"
#include "platform/platform_logging.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace velmora {

namespace {
Display* asDisplay(void* display) { return static_cast<Display*>(display); }

// Grab failures arrive asynchronously as BadAccess; the grab call collects them around an XSync.
bool gGrabFailed = false;
int recordGrabError(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) gGrabFailed = true;
    return 0;
}

// The lock modifiers a grab must tolerate.
QList<unsigned int> lockVariants(unsigned int numLock) {
    return {0u, unsigned(LockMask), numLock, numLock | unsigned(LockMask)};
}
}  // namespace

X11HotKeyBackend::X11HotKeyBackend(QObject* parent) : HotKeyBackend(parent) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return;
    Display* display = x11->display();
    display_ = display;
    root_ = DefaultRootWindow(display);
    numLockMask_ = XkbKeysymToModifiers(display, XK_Num_Lock);
    if (numLockMask_ == 0) numLockMask_ = Mod2Mask;
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    detectableRepeat_ = supported == True;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeyBackend::~X11HotKeyBackend() {
    if (!display_) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grab& g : std::as_const(grabs_)) ungrab(g);
    XFlush(asDisplay(display_));
}

QString X11HotKeyBackend::unavailableReason() const {
    return display_ ? QString() : QStringLiteral("No X11 display to register global shortcuts with.");
}

bool X11HotKeyBackend::grab(const Grab& g) {
    Display* display = asDisplay(display_);
    XSync(display, False);
    gGrabFailed = false;
    XErrorHandler previous = XSetErrorHandler(recordGrabError);
    for (unsigned int locks : lockVariants(numLockMask_))
        XGrabKey(display, int(g.x11KeyCode), g.modifiers | locks, root_, False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    XSetErrorHandler(previous);
    const bool failed = gGrabFailed;
    gGrabFailed = false;
    if (failed) ungrab(g);
    return !failed;
}

void X11HotKeyBackend::ungrab(const Grab& g) {
    for (unsigned int locks : lockVariants(numLockMask_))
        XUngrabKey(asDisplay(display_), int(g.x11KeyCode), g.modifiers | locks, root_);
}

int X11HotKeyBackend::registerKey(std::uint32_t identifier, std::uint32_t keyCode, std::uint32_t storedModifiers) {
    if (!display_) return unavailable;
    unregisterKey(identifier);
    const auto entry = keyCodeEntry(keyCode);
    if (!entry) return unknownKey;
    const KeyCode x11Key = XKeysymToKeycode(asDisplay(display_), entry->keysym);
    if (x11Key == 0) return unknownKey;
    Grab g{.x11KeyCode = x11Key, .modifiers = x11ModifierMask(storedModifiers), .repeats = KeyRepeatFilter(detectableRepeat_)};
    if (!grab(g)) {
        qCInfo(lcHotKeys) << "the combination for key" << identifier << "is taken by another program";
        return alreadyTaken;
    }
    grabs_.insert(identifier, g);
    return ok;
}

void X11HotKeyBackend::unregisterKey(std::uint32_t identifier) {
    const auto it = grabs_.find(identifier);
    if (it == grabs_.end()) return;
    if (display_) {
        ungrab(*it);
        XFlush(asDisplay(display_));
    }
    grabs_.erase(it);
}

std::optional<std::uint32_t> X11HotKeyBackend::find(unsigned int keyCode, unsigned int state) const {
    const unsigned int relevant = state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    for (auto it = grabs_.cbegin(); it != grabs_.cend(); ++it)
        if (it->x11KeyCode == keyCode && it->modifiers == relevant) return it.key();
    return std::nullopt;
}

void X11HotKeyBackend::report(std::uint32_t identifier, KeyRepeatFilter::Events events) {
    if (events.released) emit released(identifier);
    if (events.pressed) emit pressed(identifier);
}

bool X11HotKeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || grabs_.isEmpty()) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (key->event != root_) return false;
    const std::optional<std::uint32_t> match = find(key->detail, key->state);
    if (!match) return false;
    const std::uint32_t identifier = *match;
    KeyRepeatFilter& repeats = grabs_[identifier].repeats;
    if (type == XCB_KEY_PRESS) {
        report(identifier, repeats.press(key->time));
        return true;
    }
    report(identifier, repeats.release(key->time));
    if (repeats.hasPendingRelease()) {
        // Believe the release only after the events already read are handled: a repeat's press
        // with the same timestamp follows it at once.
        QPointer<X11HotKeyBackend> self(this);
        QTimer::singleShot(0, this, [self, identifier] {
            if (!self) return;
            const auto it = self->grabs_.find(identifier);
            if (it != self->grabs_.end()) self->report(identifier, it->repeats.flush());
        });
    }
    return true;
}

}  // namespace velmora
