#include "app/session_store.h"

#include <QApplication>
#include <QJsonObject>
#include <QWidget>

#include "app/spotlight_index.h"
#include "backend/app_error.h"
#include "backend/auth_error.h"
#include "backend/backend_errors.h"
#include "backend/supabase_client.h"
#include "bridge/widget_bridge.h"
#include "foundation/uuid_text.h"
#include "platform/web_sign_in_session.h"
#include "stores/my_workspaces.h"
#include "stores/snapshot_cache.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
qint64 gDefaultBlockMinutes = 30;

QString column(SessionStore::OnboardingFlag flag) {
    switch (flag) {
        case SessionStore::OnboardingFlag::welcomeSeen: return u"onboarding_welcome_seen"_s;
        case SessionStore::OnboardingFlag::tourCompleted: return u"onboarding_tour_completed"_s;
        case SessionStore::OnboardingFlag::checklistDismissed: return u"onboarding_checklist_dismissed"_s;
    }
    return {};
}

bool& field(Profile& profile, SessionStore::OnboardingFlag flag) {
    switch (flag) {
        case SessionStore::OnboardingFlag::welcomeSeen: return profile.onboardingWelcomeSeen;
        case SessionStore::OnboardingFlag::tourCompleted: return profile.onboardingTourCompleted;
        case SessionStore::OnboardingFlag::checklistDismissed: break;
    }
    return profile.onboardingChecklistDismissed;
}

QCoro::Task<QUrl> browserSignIn(QUrl authorizeUrl) {
    const WebSignInResult result = co_await WebSignInSession::shared().start(authorizeUrl, SessionStore::googleRedirect);
    if (result.outcome != WebSignInResult::Outcome::completed)
        throw WebAuthSessionError(WebAuthSessionError::canceledLogin, u"The sign-in was cancelled."_s);
    co_return result.callback;
}
}  // namespace

QWidget* WebAuthPresenter::presentationAnchor() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) return window;
    if (!fallback_) {
        fallback_ = new QWidget();
        connect(this, &QObject::destroyed, fallback_, &QObject::deleteLater);
    }
    return fallback_;
}

SessionStore::Services SessionStore::Services::shared() {
    return {
        .widgetBridge = &WidgetBridge::shared(),
        .spotlight = &SpotlightIndex::shared(),
        .snapshots = &SnapshotCache::shared(),
        .workspaces = &MyWorkspaces::shared(),
        .webSignIn = browserSignIn,
    };
}

SessionStore::SessionStore(SupabaseClient& client, Services services, QObject* parent)
    : QObject(parent), client_(client), services_(std::move(services)) {}

SessionStore::~SessionStore() {
    if (stream_) stream_->cancel();
}

qint64 SessionStore::defaultBlockMinutes() { return gDefaultBlockMinutes; }

qint64 SessionStore::blockMinutesRule(qint64 minutes) { return normalisedBlockMinutes(minutes); }

void SessionStore::setPhase(Phase phase) {
    if (phase_ == phase) return;
    phase_ = phase;
    emit phaseChanged();
}

void SessionStore::setProfile(std::optional<Profile> profile) {
    gDefaultBlockMinutes = profile ? blockMinutesRule(profile->defaultBlockMinutes) : 30;
    if (profile_ == profile) return;
    profile_ = std::move(profile);
    emit profileChanged();
}

void SessionStore::setWebAuthPresenter(WebAuthPresenter* presenter) {
    if (webAuthPresenter_ == presenter) return;
    if (webAuthPresenter_) webAuthPresenter_->deleteLater();
    webAuthPresenter_ = presenter;
    emit webAuthPresenterChanged();
}

void SessionStore::start() {
    if (stream_) stream_->cancel();
    const quint64 generation = ++authTask_;
    stream_ = std::make_shared<AuthEventStream>(client_.auth().events());
    emit authTaskChanged();
    follow(generation, stream_);
}

QCoro::Task<void> SessionStore::follow(quint64 generation, std::shared_ptr<AuthEventStream> stream) {
    QPointer<SessionStore> self(this);
    while (true) {
        std::optional<AuthEvent> event = co_await stream->next();
        if (!event || !self || self->authTask_ != generation) co_return;
        co_await self->handle(std::move(*event), generation);
        if (!self) co_return;
    }
}

QCoro::Task<void> SessionStore::handle(AuthEvent event, quint64 generation) {
    QPointer<SessionStore> self(this);
    const auto current = [&] { return self && self->authTask_ == generation; };
    switch (event.event) {
        case AuthChangeEvent::initialSession:
        case AuthChangeEvent::signedIn:
        case AuthChangeEvent::tokenRefreshed:
        case AuthChangeEvent::userUpdated: {
            if (!event.session) {
                setPhase(Phase::signedOut());
                if (services_.widgetBridge) co_await services_.widgetBridge->clearCredentials();
                co_return;
            }
            const AuthSession& session = *event.session;
            const QUuid userId = session.user.id;
            setPhase(Phase::signedIn(userId));
            if (event.event == AuthChangeEvent::signedIn || event.event == AuthChangeEvent::tokenRefreshed) emit sessionRenewed();
            WidgetBridge::Credentials credentials;
            credentials.supabaseURL = client_.config().url.toString();
            credentials.anonKey = client_.config().anonKey;
            credentials.accessToken = session.accessToken;
            credentials.expiresAt = session.expiryDate();
            credentials.userId = userId;
            if (services_.widgetBridge) co_await services_.widgetBridge->write(std::move(credentials));
            if (!current()) co_return;
            std::optional<Profile> loaded = co_await fetchProfile(userId);
            // A newer follower owns the profile now; this load is stale.
            if (!current()) co_return;
            setProfile(std::move(loaded));
            co_return;
        }
        case AuthChangeEvent::signedOut: {
            setProfile(std::nullopt);
            setPhase(Phase::signedOut());
            if (services_.widgetBridge) co_await services_.widgetBridge->clearCredentials();
            if (self && services_.spotlight) services_.spotlight->clear();  // not awaited
            co_return;
        }
        case AuthChangeEvent::passwordRecovery:
        case AuthChangeEvent::userDeleted:
        case AuthChangeEvent::mfaChallengeVerified: co_return;
    }
}

QCoro::Task<std::optional<Profile>> SessionStore::fetchProfile(QUuid userId) {
    try {
        co_return co_await client_.from(u"profiles"_s).select(u"*"_s).eq(u"id"_s, userId).single().decode<Profile>();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> SessionStore::loadProfile(QUuid userId) {
    QPointer<SessionStore> self(this);
    std::optional<Profile> loaded = co_await fetchProfile(userId);
    if (self) setProfile(std::move(loaded));
}

QCoro::Task<void> SessionStore::signIn(QString email, QString password) {
    try {
        co_await client_.auth().signInWithPassword(email, password);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SessionStore::signInWithGoogle() {
    QPointer<SessionStore> self(this);
    setWebAuthPresenter(new WebAuthPresenter(this));
    std::exception_ptr failure;
    try {
        co_await client_.auth().signInWithOAuth(u"google"_s, googleRedirect, services_.webSignIn);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) self->setWebAuthPresenter(nullptr);
    if (failure) throw AppError::from(failure);
}

QCoro::Task<void> SessionStore::signOut() {
    QPointer<SessionStore> self(this);
    try {
        co_await client_.auth().signOut(SignOutScope::global);
    } catch (...) {
        // Offline or refused: the user is still signed out here.
    }
    if (!self) co_return;
    co_await services_.snapshots->clear();
    if (!self) co_return;
    services_.workspaces->reset(std::nullopt);
    setProfile(std::nullopt);
    setPhase(Phase::signedOut());
}

QCoro::Task<void> SessionStore::writeProfile(QJsonObject values) {
    const std::optional<QUuid> userId = phase_.signedInUserId();
    if (!userId) throw AppError::notAuthenticated();
    QPointer<SessionStore> self(this);
    std::optional<Profile> updated;
    try {
        updated = co_await client_.from(u"profiles"_s).update(values).eq(u"id"_s, *userId).select(u"*"_s).single().decode<Profile>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    if (self) setProfile(std::move(updated));
}

QCoro::Task<void> SessionStore::updateProfile(std::optional<QString> fullName, std::optional<QString> headline,
                                              std::optional<QString> pronouns) {
    const auto textOrNull = [](const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null); };
    QJsonObject values;
    values.insert(u"full_name"_s, textOrNull(fullName));
    values.insert(u"headline"_s, textOrNull(headline));
    values.insert(u"pronouns"_s, textOrNull(pronouns));
    co_await writeProfile(std::move(values));
}

QCoro::Task<void> SessionStore::setDefaultWorkspace(std::optional<QUuid> workspaceId) {
    QJsonObject values;
    values.insert(u"default_workspace_id"_s, workspaceId ? QJsonValue(uuidUpper(*workspaceId)) : QJsonValue(QJsonValue::Null));
    co_await writeProfile(std::move(values));
}

QCoro::Task<void> SessionStore::setCalendarVisibility(CalendarVisibility visibility) {
    QJsonObject values;
    values.insert(u"calendar_visibility"_s, QString(rawValue(visibility)));
    co_await writeProfile(std::move(values));
}

QCoro::Task<void> SessionStore::setDefaultBlockMinutes(qint64 minutes) {
    QJsonObject values;
    values.insert(u"default_block_minutes"_s, blockMinutesRule(minutes));
    co_await writeProfile(std::move(values));
}

QCoro::Task<void> SessionStore::markOnboarding(OnboardingFlag flag) {
    const std::optional<QUuid> userId = phase_.signedInUserId();
    if (!userId || !profile_ || field(*profile_, flag)) co_return;
    Profile marked = *profile_;
    field(marked, flag) = true;
    setProfile(marked);
    QPointer<SessionStore> self(this);
    QJsonObject values;
    values.insert(column(flag), true);
    try {
        std::optional<Profile> updated = co_await client_.from(u"profiles"_s)
                                             .update(values)
                                             .eq(u"id"_s, *userId)
                                             .select(u"*"_s)
                                             .single()
                                             .decode<Profile>();
        if (self) setProfile(std::move(updated));
    } catch (...) {
        // The flag stays set here; the next launch reads the stored value again.
    }
}

QCoro::Task<void> SessionStore::markHintSeen(QString hint) {
    if (!phase_.signedInUserId()) co_return;
    try {
        QJsonObject params;
        params.insert(u"p_hint"_s, hint);
        co_await client_.rpc(u"mark_hint_seen"_s, params).execute();
    } catch (...) {
    }
}

}  // namespace velmora
