#include "app/capture_coordinator.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include "app/neighbours/capture_services.h"
#include "capture/quick_key_choice.h"
#include "foundation/clock.h"
#include "foundation/logging.h"
#include "foundation/user_defaults.h"
#include "platform/global_hot_key.h"
#include "platform/hot_key_backend.h"

namespace velmora {

VELMORA_LOGGING_CATEGORY(lcCapture, "capture")

namespace {

// Sleeps out the hold threshold, then asks the coach to listen unless the key went up meanwhile.
QCoro::Task<void> holdTimer(QPointer<CaptureCoordinator> coordinator, Clock* clock, CancellationToken token,
                            std::function<void()> onHeld) {
    // A release (or a new press) cuts the sleep short.
    const bool slept = co_await clock->sleepUnlessCancelled(CaptureCoordinator::holdThreshold, token);
    if (!slept || !coordinator || !coordinator->quickKeyDown()) co_return;
    onHeld();
}

}  // namespace

CaptureCoordinator::CaptureCoordinator(HotKeyBackend* backend, Clock* clock, UserDefaults* defaults, QObject* parent)
    : QObject(parent),
      backend_(backend ? backend : &HotKeyBackend::shared()),
      clock_(clock),
      defaults_(defaults),
      controller_(std::make_unique<CapturePanelController>()) {
    // Both keys take their identifiers together, the fixed key first.
    const std::uint32_t first = GlobalHotKey::peekNextIdentifier();
    GlobalHotKey::advanceIdentifierCounter(2);
    hotKey_ = std::make_unique<GlobalHotKey>(first, backend_);
    quickKey_ = std::make_unique<GlobalHotKey>(first + 1, backend_);
}

CaptureCoordinator::~CaptureCoordinator() = default;

void CaptureCoordinator::setFocusFirst(Hook hook) {
    focusFirst_ = std::move(hook);
    emit hooksChanged();
}

void CaptureCoordinator::setDayFirst(Hook hook) {
    dayFirst_ = std::move(hook);
    emit hooksChanged();
}

void CaptureCoordinator::setListenFirst(Hook hook) {
    listenFirst_ = std::move(hook);
    emit hooksChanged();
}

void CaptureCoordinator::setListenEnd(std::function<void()> hook) {
    listenEnd_ = std::move(hook);
    emit hooksChanged();
}

void CaptureCoordinator::bind(std::optional<QUuid> workspaceId, std::optional<QUuid> userId) {
    controller_->bindWorkspace(workspaceId, userId);
    setIsReady(controller_->viewModel().has_value());
    if (!isReady_ || hotKeyRegistered_) return;

    QPointer<CaptureCoordinator> self(this);
    const int status = hotKey_->registerKey(
        fixedKeyCode, fixedKeyModifiers, [self] { if (self) self->keyDown(); }, [self] { if (self) self->keyUp(); });
    setHotKeyRegistered(status == HotKeyBackend::ok);
    qCInfo(lcCapture, "global hot key registered: %d", hotKeyRegistered_ ? 1 : 0);

    UserDefaults& defaults = defaults_ ? *defaults_ : UserDefaults::standard();
    registerQuickKey(focusQuickKeyEnabled(defaults, GlobalHotKey::selectableInputSourceCount()),
                     QuickKeyChoice::quickCapture(defaults));
    CalendarAnywhereKey::shared().setEnabled(true);
}

bool CaptureCoordinator::registerQuickKey(bool enabled, const QuickKeyChoice& choice) {
    if (!enabled) {
        quickKey_->unregisterKey();
        setQuickKeyRegistered(false);
        return false;
    }
    QPointer<CaptureCoordinator> self(this);
    const int status = quickKey_->registerKey(
        choice.keyCode, choice.modifiers, [self] { if (self) self->keyDown(); }, [self] { if (self) self->keyUp(); });
    setQuickKeyRegistered(status == HotKeyBackend::ok);
    qCInfo(lcCapture, "quick key %s registered: %d", qUtf8Printable(QuickKeyChoice::symbolText(choice)),
           quickKeyRegistered_ ? 1 : 0);
    return quickKeyRegistered_;
}

void CaptureCoordinator::activate() {
    if (focusFirst_ && focusFirst_()) return;
    if (dayFirst_ && dayFirst_()) return;
    if (controller_->isPanelVisible()) {
        controller_->hide();
    } else {
        controller_->show();
    }
}

void CaptureCoordinator::keyDown() {
    if (quickKeyDown_) return;  // a repeat, or the other key during a gesture
    quickKeyDown_ = true;
    startHoldTimer();
}

void CaptureCoordinator::startHoldTimer() {
    if (holdTimer_) holdTimer_->cancel();
    CancellationToken token;
    holdTimer_ = token;
    QPointer<CaptureCoordinator> self(this);
    holdTimer(self, clock_ ? clock_ : &Clock::system(), token, [self] {
        if (!self) return;
        self->setIsListening(self->listenFirst_ ? self->listenFirst_() : false);
    });
}

void CaptureCoordinator::keyUp() {
    if (!quickKeyDown_) return;
    quickKeyDown_ = false;
    if (holdTimer_) {
        holdTimer_->cancel();
        holdTimer_.reset();
    }
    if (isListening_) {
        setIsListening(false);
        if (listenEnd_) listenEnd_();
    } else {
        activate();
    }
}

void CaptureCoordinator::setIsReady(bool value) {
    if (isReady_ == value) return;
    isReady_ = value;
    emit isReadyChanged(value);
}

void CaptureCoordinator::setHotKeyRegistered(bool value) {
    if (hotKeyRegistered_ == value) return;
    hotKeyRegistered_ = value;
    emit hotKeyRegisteredChanged(value);
}

void CaptureCoordinator::setQuickKeyRegistered(bool value) {
    if (quickKeyRegistered_ == value) return;
    quickKeyRegistered_ = value;
    emit quickKeyRegisteredChanged(value);
}

void CaptureCoordinator::setIsListening(bool value) {
    if (isListening_ == value) return;
    isListening_ = value;
    emit isListeningChanged(value);
}

}  // namespace velmora
