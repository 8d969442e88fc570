#pragma once
// The update controller as the main window's notices read it.
#include <QPointer>

#include "app/update_controller.h"
#include "shell/update_notices.h"

namespace velmora {

class AppUpdateNotices final : public UpdateNoticeSource {
    Q_OBJECT
public:
    explicit AppUpdateNotices(UpdateController& controller, QObject* parent = nullptr);

    std::optional<JustUpdated> justUpdated() const override;
    void clearJustUpdated() override;
    std::optional<QString> unsupportedBelow() const override;
    bool hasPendingUpdate() const override;
    std::function<void()> installNow() const override;
    void checkForUpdates() override;

private:
    QPointer<UpdateController> controller_;
};

}  // namespace velmora
