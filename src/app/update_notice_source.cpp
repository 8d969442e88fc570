#include "app/update_notice_source.h"

namespace velmora {

AppUpdateNotices::AppUpdateNotices(UpdateController& controller, QObject* parent)
    : UpdateNoticeSource(parent), controller_(&controller) {
    connect(&controller, &UpdateController::justUpdatedChanged, this, &UpdateNoticeSource::changed);
    connect(&controller, &UpdateController::unsupportedBelowChanged, this, &UpdateNoticeSource::changed);
    connect(&controller, &UpdateController::pendingChanged, this, &UpdateNoticeSource::changed);
}

std::optional<JustUpdated> AppUpdateNotices::justUpdated() const {
    return controller_ ? controller_->justUpdated() : std::nullopt;
}

void AppUpdateNotices::clearJustUpdated() {
    if (controller_) controller_->setJustUpdated(std::nullopt);
}

std::optional<QString> AppUpdateNotices::unsupportedBelow() const {
    return controller_ ? controller_->unsupportedBelow() : std::nullopt;
}

bool AppUpdateNotices::hasPendingUpdate() const { return controller_ && controller_->pending().has_value(); }

std::function<void()> AppUpdateNotices::installNow() const {
    if (!controller_) return {};
    QPointer<UpdateController> controller = controller_;
    return [controller] {
        if (controller) controller->installNow();
    };
}

void AppUpdateNotices::checkForUpdates() {
    if (controller_) controller_->checkForUpdates();
}

}  // namespace velmora
