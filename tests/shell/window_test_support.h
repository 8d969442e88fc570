#pragma once
// A main window over a root environment on the recording transport, with a session the test
// drives: who is signed in, the profile's onboarding flags, whether a focus session runs.
#include <QUuid>

#include <memory>
#include <optional>

#include "app/session_store.h"
#include "app/shell_test_support.h"
#include "backend/fake_realtime_socket.h"
#include "foundation/clock.h"
#include "repositories/ai_run_repository.h"
#include "shell/main_window_model.h"
#include "shell/main_window_session.h"
#include "shell/update_notices.h"
#include "sync/workspace_store.h"

namespace velmora::test {

class FakeWindowSession final : public MainWindowSession {
public:
    std::optional<QUuid> user;
    bool focusing = false;
    bool ready = true;
    int captures = 0;
    int dictations = 0;
    int signOuts = 0;
    int versionReports = 0;

    std::optional<QUuid> signedInUserId() const override { return user; }
    // The profile's flags; none while no profile is loaded.
    std::optional<Onboarding> flags;
    QList<OnboardingMark> marks;
    QStringList hints;
    std::optional<Onboarding> onboarding() const override { return flags; }
    QCoro::Task<void> markOnboarding(OnboardingMark mark) override {
        marks << mark;
        if (flags) {
            // As the session store: the loaded profile carries the flag at once.
            if (mark == OnboardingMark::welcomeSeen) flags->welcomeSeen = true;
            if (mark == OnboardingMark::tourCompleted) flags->tourCompleted = true;
            if (mark == OnboardingMark::checklistDismissed) flags->checklistDismissed = true;
            emit profileChanged();
        }
        co_return;
    }
    QCoro::Task<void> markHintSeen(QString hint) override {
        hints << hint;
        co_return;
    }
    void signOut() override { ++signOuts; }
    bool isFocusing() const override { return focusing; }
    bool canCapture() const override { return ready; }
    void capture() override { ++captures; }
    void dictate() override { ++dictations; }
    QCoro::Task<void> reportClientVersion() override {
        ++versionReports;
        co_return;
    }
    void signIn(const QUuid& id) {
        user = id;
        emit userChanged();
    }
};

// The update controller as the notices read it, set by the test.
class FakeUpdates final : public UpdateNoticeSource {
public:
    std::optional<JustUpdated> just;
    std::optional<QString> below;
    bool pending = false;
    bool canInstall = true;
    int installs = 0;
    int checks = 0;

    std::optional<JustUpdated> justUpdated() const override { return just; }
    void clearJustUpdated() override {
        just.reset();
        emit changed();
    }
    std::optional<QString> unsupportedBelow() const override { return below; }
    bool hasPendingUpdate() const override { return pending; }
    std::function<void()> installNow() const override {
        if (!canInstall) return {};
        return [this] { ++const_cast<FakeUpdates*>(this)->installs; };
    }
    void checkForUpdates() override { ++checks; }
};

inline QUuid uuidN(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

inline Workspace workspaceN(int n) {
    Workspace workspace;
    workspace.id = uuidN(1000 + n);
    workspace.name = QStringLiteral("Workspace %1").arg(n);
    return workspace;
}

// A window over the stores of a root environment.
inline MainWindowContext windowContext(AppEnvironment& environment, Repositories repositories, UserDefaults& defaults,
                                       TaskInspector& inspector, MainWindowSession& session) {
    return MainWindowContext{
        .workspace = environment.workspace(),
        .realtime = environment.realtime(),
        .notifications = environment.notifications(),
        .connectionHealth = environment.connectionHealth(),
        .today = environment.today(),
        .upcomingCalls = environment.upcomingCalls(),
        .repositories = std::move(repositories),
        .defaults = defaults,
        .inspector = inspector,
        .session = session,
    };
}

struct WindowFixture {
    ShellFixture shell;
    // The realtime feed talks to a socket that never opens.
    std::unique_ptr<AppEnvironment> environment = [this] {
        shell.client.setRealtimeSocketFactory([] { return std::make_unique<FakeSocket>(); });
        return shell.makeEnvironment();
    }();
    TaskInspector inspector;
    FakeWindowSession session;
    TestClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC)};

    MainWindowContext context() {
        MainWindowContext c = windowContext(*environment, environment->repositories(), shell.defaults, inspector, session);
        c.clock = &clock;
        c.aiFaceRuns = [runs = std::make_shared<AiFaceRunsRepository>(shell.client)](QUuid workspaceId) {
            return runs->faceRuns(workspaceId);
        };
        c.zone = QTimeZone::utc();
        return c;
    }
    void setWorkspaces(const QList<Workspace>& list, std::optional<int> current = 0) {
        environment->workspace().setWorkspaces(list);
        environment->workspace().setCurrent(current ? std::optional<Workspace>(list.at(*current)) : std::nullopt);
    }
};

}  // namespace velmora::test
