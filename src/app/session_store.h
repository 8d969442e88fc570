#pragma once
// The signed-in state of the app: whether the session is still being found out, who is signed
// in, and that person's profile row. It follows the auth client's ordered stream of session
// changes (restore at launch, sign-in, token refresh, sign-out), signs in by password or through
// Google in the browser, signs out, and writes the few profile fields people can change.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "backend/auth_client.h"
#include "models/profile.h"

class QWidget;

namespace velmora {

class MyWorkspaces;
class SnapshotCache;
class SpotlightIndex;
class SupabaseClient;
class WidgetBridge;

// Keeps the window the browser sign-in was started from, for as long as it runs.
class WebAuthPresenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The active window; else the first visible top-level window; else a new, empty window
    // owned by the presenter.
    QWidget* presentationAnchor();

private:
    QWidget* fallback_ = nullptr;
};

class SessionStore : public QObject {
    Q_OBJECT
public:
    struct Phase {
        enum class Kind { signedIn, loading, signedOut };
        Kind kind = Kind::loading;
        QUuid userId;  // signedIn only

        static Phase signedIn(const QUuid& userId) { return {Kind::signedIn, userId}; }
        static Phase loading() { return {Kind::loading, {}}; }
        static Phase signedOut() { return {Kind::signedOut, {}}; }
        std::optional<QUuid> signedInUserId() const {
            return kind == Kind::signedIn ? std::optional<QUuid>(userId) : std::nullopt;
        }
        friend bool operator==(const Phase&, const Phase&) = default;
    };

    enum class OnboardingFlag { welcomeSeen, tourCompleted, checklistDismissed };

    // What the session reaches besides the backend client; shared() gives the app's own. Any may
    // be left out (a test's shell), and is then skipped.
    struct Services {
        WidgetBridge* widgetBridge = nullptr;
        SpotlightIndex* spotlight = nullptr;
        SnapshotCache* snapshots = nullptr;
        MyWorkspaces* workspaces = nullptr;
        // Opens the provider's sign-in page and returns the redirect; throws when abandoned.
        AuthClient::OAuthLauncher webSignIn;

        static Services shared();
    };

    static inline const QUrl googleRedirect{QStringLiteral("velmora://auth-callback")};

    explicit SessionStore(SupabaseClient& client, Services services = Services::shared(), QObject* parent = nullptr);
    ~SessionStore() override;

    const Phase& phase() const { return phase_; }
    const std::optional<Profile>& profile() const { return profile_; }
    // Also re-derives defaultBlockMinutes(), equal value or not.
    void setProfile(std::optional<Profile> profile);
    SupabaseClient& client() const { return client_; }
    // The generation of the task following the session; 0 before start().
    quint64 authTask() const { return authTask_; }
    WebAuthPresenter* webAuthPresenter() const { return webAuthPresenter_; }

    // The app-wide block length in minutes for blocks and task times without their own: 30
    // until a profile is loaded, then its default block length held to 5…480 (below 1: 30).
    static qint64 defaultBlockMinutes();
    static qint64 blockMinutesRule(qint64 minutes);

    // Follows the session stream afresh (a running follower is stopped first); returns at once.
    void start();

    // Each throws AppError; the phase follows from the session stream.
    QCoro::Task<void> signIn(QString email, QString password);
    QCoro::Task<void> signInWithGoogle();
    // Never fails: a refused or unreachable backend still signs out here.
    QCoro::Task<void> signOut();
    // Never fails: any failure leaves no profile.
    QCoro::Task<void> loadProfile(QUuid userId);

    // Each throws AppError (notAuthenticated while signed out); the profile then stays as it was.
    QCoro::Task<void> updateProfile(std::optional<QString> fullName, std::optional<QString> headline,
                                    std::optional<QString> pronouns);
    QCoro::Task<void> setDefaultWorkspace(std::optional<QUuid> workspaceId);
    QCoro::Task<void> setCalendarVisibility(CalendarVisibility visibility);
    QCoro::Task<void> setDefaultBlockMinutes(qint64 minutes);

    // Never fail, never report.
    QCoro::Task<void> markOnboarding(OnboardingFlag flag);
    QCoro::Task<void> markHintSeen(QString hint);

signals:
    void phaseChanged();
    // A sign-in or a refreshed token: what waited for a valid session can go out now.
    void sessionRenewed();
    void profileChanged();
    void authTaskChanged();
    void webAuthPresenterChanged();

private:
    void setPhase(Phase phase);
    void setWebAuthPresenter(WebAuthPresenter* presenter);
    QCoro::Task<void> follow(quint64 generation, std::shared_ptr<AuthEventStream> stream);
    QCoro::Task<void> handle(AuthEvent event, quint64 generation);
    QCoro::Task<std::optional<Profile>> fetchProfile(QUuid userId);
    QCoro::Task<void> writeProfile(QJsonObject values);

    SupabaseClient& client_;
    Services services_;
    Phase phase_ = Phase::loading();
    std::optional<Profile> profile_;
    quint64 authTask_ = 0;
    std::shared_ptr<AuthEventStream> stream_;
    QPointer<WebAuthPresenter> webAuthPresenter_;
};

}  // namespace velmora
