#include "platform/global_hot_key.h"

#include "platform/hot_key_backend.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <atomic>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace velmora {

namespace {
std::atomic<std::uint32_t> gNextIdentifier{1};
}

std::uint32_t GlobalHotKey::peekNextIdentifier() { return gNextIdentifier.load(); }
void GlobalHotKey::advanceIdentifierCounter(std::uint32_t count) { gNextIdentifier += count; }

GlobalHotKey::GlobalHotKey(HotKeyBackend* backend, QObject* parent)
    : GlobalHotKey(gNextIdentifier.fetch_add(1), backend, parent) {}

GlobalHotKey::GlobalHotKey(std::uint32_t identifier, HotKeyBackend* backend, QObject* parent)
    : QObject(parent), identifier_(identifier), backend_(backend ? backend : &HotKeyBackend::shared()) {
    connect(backend_, &HotKeyBackend::pressed, this, [this](std::uint32_t id) { deliver(id, true); });
    connect(backend_, &HotKeyBackend::released, this, [this](std::uint32_t id) { deliver(id, false); });
}

GlobalHotKey::~GlobalHotKey() { unregisterKey(); }

int GlobalHotKey::registerKey(std::uint32_t keyCode, std::uint32_t storedModifiers, Action press, Action release) {
    unregisterKey();
    press_ = std::move(press);
    release_ = std::move(release);
    const int status = backend_->registerKey(identifier_, keyCode, storedModifiers);
    registered_ = status == HotKeyBackend::ok;
    return status;
}

void GlobalHotKey::unregisterKey() {
    if (registered_) backend_->unregisterKey(identifier_);
    registered_ = false;
    press_ = nullptr;
    release_ = nullptr;
}

void GlobalHotKey::deliver(std::uint32_t identifier, bool press) {
    if (identifier != identifier_ || !registered_) return;
    // Queued, so the handler never runs inside the backend's event handling. The registration is
    // asked again when the call runs: a press queued before the key was given back must not run.
    QPointer<GlobalHotKey> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, press] {
            if (!self || !self->registered_) return;
            const Action action = press ? self->press_ : self->release_;  // a copy: the action may unregister the key
            if (action) action();
        },
        Qt::QueuedConnection);
}

int GlobalHotKey::selectableInputSourceCount() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return 1;
    Display* display = x11->display();
    XkbDescPtr desc = XkbAllocKeyboard();
    if (!desc) return 1;
    int count = 1;
    if (XkbGetControls(display, XkbGroupsWrapMask, desc) == Success && desc->ctrls)
        count = std::max(1, int(desc->ctrls->num_groups));
    XkbFreeKeyboard(desc, 0, True);
    return count;
}

}  // namespace velmora
