#pragma once
// The signed-in main window as the app builds it: the window's session over the app's session
// store, focus session, capture box and updates.
#include <QWidget>

#include "shell/main_window_session.h"

namespace velmora {

class AppEnvironment;
class CaptureCoordinator;
class TaskInspector;
class UpdateController;
class UserDefaults;

class AppWindowSession final : public MainWindowSession {
    Q_OBJECT
public:
    // `capture` and `updates` may be absent (tests): nothing to capture, no report.
    AppWindowSession(AppEnvironment& environment, CaptureCoordinator* capture, UpdateController* updates,
                     QObject* parent = nullptr);

    std::optional<QUuid> signedInUserId() const override;
    std::optional<Viewer> currentViewer() const override;
    std::optional<Onboarding> onboarding() const override;
    QCoro::Task<void> markOnboarding(OnboardingMark mark) override;
    QCoro::Task<void> markHintSeen(QString hint) override;
    void signOut() override;
    bool isFocusing() const override;
    bool canCapture() const override;
    void capture() override;
    void dictate() override;
    QCoro::Task<void> reportClientVersion() override;

private:
    AppEnvironment& environment_;
    CaptureCoordinator* capture_;
    UpdateController* updates_;
};

struct MainWindowParts {
    TaskInspector& inspector;
    UserDefaults& defaults;
    CaptureCoordinator* capture = nullptr;
    UpdateController* updates = nullptr;
};

// The window, owning its session adapter.
QWidget* makeMainWindow(AppEnvironment& environment, const MainWindowParts& parts, QWidget* parent);

}  // namespace velmora
