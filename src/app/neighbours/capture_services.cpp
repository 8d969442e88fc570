#include "app/neighbours/capture_services.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/user_defaults.h"
#include "platform/global_hot_key.h"
#include "platform/hot_key_backend.h"

namespace velmora {
using namespace Qt::StringLiterals;

bool focusQuickKeyEnabled(const UserDefaults& defaults, int selectableInputSourceCount) {
    if (defaults.value(u"focus.quickKey"_s).isValid()) return defaults.boolean(u"focus.quickKey"_s);
    return selectableInputSourceCount < 2;
}

CapturePanelController::CapturePanelController(QObject* parent) : QObject(parent) {}

CapturePanelController::~CapturePanelController() { delete panel_; }

void CapturePanelController::bindWorkspace(std::optional<QUuid> workspaceId, std::optional<QUuid> userId) {
    if (!workspaceId) {
        hide();
        viewModel_.reset();
        delete panel_;
        return;
    }
    if (viewModel_ && viewModel_->workspaceId == *workspaceId && viewModel_->userId == userId) return;
    viewModel_ = CaptureViewModel{*workspaceId, userId};
}

void CapturePanelController::show() {
    if (!viewModel_) return;
    if (!panel_) {
        auto* panel = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        panel->setWindowTitle(u"Quick Capture"_s);
        auto* layout = new QVBoxLayout(panel);
        layout->addWidget(new QLabel(u"Quick Capture"_s, panel));
        panel->resize(560, 120);
        panel_ = panel;
    }
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
    emit visibilityChanged(true);
}

void CapturePanelController::hide() {
    if (!panel_ || !panel_->isVisible()) return;
    panel_->hide();
    emit visibilityChanged(false);
}

CalendarAnywhereKey& CalendarAnywhereKey::shared() {
    static CalendarAnywhereKey key;
    return key;
}

CalendarAnywhereKey::CalendarAnywhereKey() : key_(std::make_unique<GlobalHotKey>()) {
    // The key's backend belongs to the application: the key must go before it does.
    if (auto* app = QCoreApplication::instance()) {
        QObject::connect(app, &QObject::destroyed, [this] {
            key_.reset();
            registered_ = false;
        });
    }
}

void CalendarAnywhereKey::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    evaluate();
}

void CalendarAnywhereKey::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    evaluate();
}

void CalendarAnywhereKey::evaluate() {
    if (!key_) return;
    if (enabled_ && !paused_) {
        // option+command+C; the calendar fan menu it opens comes with the calendar subsystem.
        registered_ = key_->registerKey(8, 0x0900, {}, {}) == HotKeyBackend::ok;
    } else {
        key_->unregisterKey();
        registered_ = false;
    }
}

}  // namespace velmora
