#include "app/main_window_host.h"

#include "app/app_environment.h"
#include "app/capture_coordinator.h"
#include "app/neighbours/capture_services.h"
#include "app/neighbours/shell_services.h"
#include "app/session_store.h"
#include "app/update_notice_source.h"
#include "backend/supabase_client_provider.h"
#include "repositories/ai_run_repository.h"
#include "shell/main_window_view.h"
#include "sync/network_monitor.h"
#include "sync/notification_store.h"

namespace velmora {

AppWindowSession::AppWindowSession(AppEnvironment& environment, CaptureCoordinator* capture, UpdateController* updates,
                                   QObject* parent)
    : MainWindowSession(parent), environment_(environment), capture_(capture), updates_(updates) {
    SessionStore& session = environment_.session();
    connect(&session, &SessionStore::phaseChanged, this, &MainWindowSession::userChanged);
    connect(&session, &SessionStore::profileChanged, this, &MainWindowSession::profileChanged);
    connect(&environment_.focus(), &FocusSession::stateChanged, this, &MainWindowSession::focusingChanged);
    if (capture_) connect(capture_, &CaptureCoordinator::isReadyChanged, this, &MainWindowSession::canCaptureChanged);
}

std::optional<QUuid> AppWindowSession::signedInUserId() const { return environment_.session().phase().signedInUserId(); }

std::optional<Viewer> AppWindowSession::currentViewer() const {
    const std::optional<QUuid> id = signedInUserId();
    if (!id) return std::nullopt;
    const auto& profile = environment_.session().profile();
    return Viewer{*id, profile ? profile->fullName : std::nullopt, profile ? profile->avatarUrl : std::nullopt};
}

std::optional<MainWindowSession::Onboarding> AppWindowSession::onboarding() const {
    const auto& profile = environment_.session().profile();
    if (!profile) return std::nullopt;
    return Onboarding{profile->onboardingWelcomeSeen, profile->onboardingTourCompleted,
                      profile->onboardingChecklistDismissed};
}

QCoro::Task<void> AppWindowSession::markOnboarding(OnboardingMark mark) {
    using Flag = SessionStore::OnboardingFlag;
    const Flag flag = mark == OnboardingMark::welcomeSeen     ? Flag::welcomeSeen
                      : mark == OnboardingMark::tourCompleted ? Flag::tourCompleted
                                                              : Flag::checklistDismissed;
    QPointer<SessionStore> session(&environment_.session());
    co_await session->markOnboarding(flag);
}

QCoro::Task<void> AppWindowSession::markHintSeen(QString hint) {
    QPointer<SessionStore> session(&environment_.session());
    co_await session->markHintSeen(std::move(hint));
}

void AppWindowSession::signOut() { environment_.session().signOut(); }

bool AppWindowSession::isFocusing() const {
    const FocusSession::State state = environment_.focus().state();
    return state == FocusSession::State::running || state == FocusSession::State::overtime;
}

bool AppWindowSession::canCapture() const { return capture_ && capture_->isReady(); }

void AppWindowSession::capture() {
    if (!capture_) return;
    CapturePanelController& controller = capture_->controller();
    if (controller.isPanelVisible()) {
        controller.hide();
    } else {
        controller.show();
    }
}

void AppWindowSession::dictate() {
    // Dictation itself comes with the capture window's view model; without a bound workspace
    // only the panel shows.
    if (capture_) capture_->controller().show();
}

QCoro::Task<void> AppWindowSession::reportClientVersion() {
    if (updates_) co_await updates_->reportClientVersion();
}

QWidget* makeMainWindow(AppEnvironment& environment, const MainWindowParts& parts, QWidget* parent) {
    auto* session = new AppWindowSession(environment, parts.capture, parts.updates);
    auto* presence = new PresenceTracker(SupabaseClientProvider::shared());
    auto* notices = parts.updates ? new AppUpdateNotices(*parts.updates) : nullptr;
    auto* view = new MainWindowView(
        MainWindowContext{
            .workspace = environment.workspace(),
            .realtime = environment.realtime(),
            .notifications = environment.notifications(),
            .connectionHealth = environment.connectionHealth(),
            .today = environment.today(),
            .upcomingCalls = environment.upcomingCalls(),
            .repositories = environment.repositories(),
            .defaults = parts.defaults,
            .inspector = parts.inspector,
            .session = *session,
            .presence = presence,
            .aiFaceRuns = [runs = std::make_shared<AiFaceRunsRepository>(SupabaseClientProvider::shared())](
                              QUuid workspaceId) { return runs->faceRuns(workspaceId); },
            .pendingWrites = &environment.pendingWrites(),
            .network = &NetworkMonitor::shared(),
            .updates = notices,
            .client = &SupabaseClientProvider::shared(),
            .idleSeconds = [] { return secondsSinceLastInput(); },
        },
        parent);
    session->setParent(view);
    presence->setParent(view);
    if (notices) notices->setParent(view);
    return view;
}

}  // namespace velmora
