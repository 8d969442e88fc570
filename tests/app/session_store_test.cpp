// The session store's rules that need no backend: the block-length rule, the profile writes'
// request shapes, what happens while signed out, the Google sheet and an offline sign-out.
#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "app/session_test_support.h"
#include "backend/app_error.h"
#include "backend/backend_errors.h"
#include "backend/http_transport.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid kUser = QUuid::fromString(u"11111111-2222-4333-8444-555555555555"_s);

TEST(SessionStoreRules, DefaultBlockMinutesFollowsTheProfile) {
    test::SessionHarness harness;
    struct Case {
        std::optional<qint64> profileMinutes;
        qint64 expected;
    };
    const std::vector<Case> cases{{1000, 480}, {481, 480}, {480, 480}, {45, 45}, {5, 5}, {4, 5}, {1, 5},
                                  {0, 30},     {-3, 30},   {std::nullopt, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profileMinutes.value_or(-999));
        std::optional<Profile> profile;
        if (c.profileMinutes) profile = Profile{.id = kUser, .defaultBlockMinutes = *c.profileMinutes};
        harness.store->setProfile(profile);
        EXPECT_EQ(SessionStore::defaultBlockMinutes(), c.expected);
    }
}

TEST(SessionStoreRules, SignedOutWritesNothing) {
    test::SessionHarness harness;
    harness.store->setProfile(Profile{.id = kUser});
    const std::vector<std::pair<const char*, std::function<QCoro::Task<void>()>>> setters{
        {"updateProfile", [&] { return harness.store->updateProfile(u"A"_s, std::nullopt, std::nullopt); }},
        {"setDefaultWorkspace", [&] { return harness.store->setDefaultWorkspace(QUuid::createUuid()); }},
        {"setCalendarVisibility", [&] { return harness.store->setCalendarVisibility(CalendarVisibility::details); }},
        {"setDefaultBlockMinutes", [&] { return harness.store->setDefaultBlockMinutes(45); }},
    };
    for (const auto& [name, call] : setters) {
        SCOPED_TRACE(name);
        try {
            test::run(call());
            ADD_FAILURE() << "signed out: the write is refused";
        } catch (const AppError& error) {
            EXPECT_EQ(error.kind(), AppError::Kind::notAuthenticated);
        }
    }
    test::run(harness.store->markHintSeen(u"calendar.drag"_s));
    test::run(harness.store->markOnboarding(SessionStore::OnboardingFlag::tourCompleted));
    EXPECT_TRUE(harness.recording.transport->requests().isEmpty());
    EXPECT_FALSE(harness.store->profile()->onboardingTourCompleted);
}

struct SignedInStore : ::testing::Test {
    test::SessionHarness harness;
    void SetUp() override {
        harness.keepSession(kUser, test::profileRow(kUser, 45, true));
        harness.store->start();
        ASSERT_TRUE(test::spinUntil([&] { return harness.store->profile().has_value(); }));
        ASSERT_EQ(harness.store->phase(), SessionStore::Phase::signedIn(kUser));
        harness.recording.transport->clear();
    }
    QJsonObject lastBody() const { return QJsonDocument::fromJson(harness.recording.transport->last().body).object(); }
};

TEST_F(SignedInStore, KeptSessionSignsInWithCredentialsAndProfile) {
    const auto credentials = harness.credentials();
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->userId, kUser);
    EXPECT_EQ(credentials->accessToken, u"access-1"_s);
    EXPECT_EQ(credentials->supabaseURL, u"https://project.example.co"_s);
    EXPECT_EQ(credentials->anonKey, test::kAnonKey);
    EXPECT_EQ(SessionStore::defaultBlockMinutes(), 45);
}

TEST_F(SignedInStore, ProfileWritesSendTheirValues) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> call;
        QJsonObject expected;
    };
    const QUuid workspace = QUuid::fromString(u"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"_s);
    const std::vector<Case> cases{
        {"block 0", [&] { return harness.store->setDefaultBlockMinutes(0); }, {{u"default_block_minutes"_s, 30}}},
        {"block 3", [&] { return harness.store->setDefaultBlockMinutes(3); }, {{u"default_block_minutes"_s, 5}}},
        {"block 600", [&] { return harness.store->setDefaultBlockMinutes(600); }, {{u"default_block_minutes"_s, 480}}},
        {"block 45", [&] { return harness.store->setDefaultBlockMinutes(45); }, {{u"default_block_minutes"_s, 45}}},
        {"profile", [&] { return harness.store->updateProfile(u"Ann Lee"_s, std::nullopt, u"she/her"_s); },
         {{u"full_name"_s, u"Ann Lee"_s}, {u"headline"_s, QJsonValue::Null}, {u"pronouns"_s, u"she/her"_s}}},
        {"workspace", [&] { return harness.store->setDefaultWorkspace(workspace); },
         {{u"default_workspace_id"_s, u"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"_s}}},
        {"no workspace", [&] { return harness.store->setDefaultWorkspace(std::nullopt); }, {{u"default_workspace_id"_s, QJsonValue::Null}}},
        {"visibility", [&] { return harness.store->setCalendarVisibility(CalendarVisibility::hidden); },
         {{u"calendar_visibility"_s, u"hidden"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.recording.transport->enqueue(200, QJsonDocument(test::profileRow(kUser, 120)).toJson());
        test::run(c.call());
        const HttpRequest& request = harness.recording.transport->last();
        EXPECT_EQ(request.method, "PATCH");
        EXPECT_EQ(request.url.path(), u"/rest/v1/profiles"_s);
        EXPECT_EQ(QUrlQuery(request.url).queryItemValue(u"id"_s), u"eq.11111111-2222-4333-8444-555555555555"_s);
        EXPECT_EQ(lastBody(), c.expected);
        EXPECT_EQ(harness.store->profile()->defaultBlockMinutes, 120);  // the returned row is kept
    }

    // A refused write keeps the cached profile and throws the mapped error.
    harness.recording.transport->enqueue(403, R"({"code":"42501","message":"permission denied"})");
    EXPECT_THROW(test::run(harness.store->setDefaultBlockMinutes(60)), AppError);
    EXPECT_EQ(harness.store->profile()->defaultBlockMinutes, 120);
}

TEST_F(SignedInStore, OnboardingFlagsAndHints) {
    // Already seen: nothing is sent.
    test::run(harness.store->markOnboarding(SessionStore::OnboardingFlag::welcomeSeen));
    EXPECT_TRUE(harness.recording.transport->requests().isEmpty());

    // A failed write leaves the flag set here.
    harness.recording.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s));
    test::run(harness.store->markOnboarding(SessionStore::OnboardingFlag::checklistDismissed));
    EXPECT_EQ(lastBody(), (QJsonObject{{u"onboarding_checklist_dismissed"_s, true}}));
    EXPECT_TRUE(harness.store->profile()->onboardingChecklistDismissed);

    harness.recording.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s));
    test::run(harness.store->markHintSeen(u"calendar.drag"_s));
    EXPECT_EQ(harness.recording.transport->last().url.path(), u"/rest/v1/rpc/mark_hint_seen"_s);
    EXPECT_EQ(lastBody(), (QJsonObject{{u"p_hint"_s, u"calendar.drag"_s}}));
}

TEST_F(SignedInStore, OfflineSignOutStillSignsOutAndWipesCaches) {
    QDir().mkpath(harness.snapshots.directory());
    QFile cached(QDir(harness.snapshots.directory()).filePath(u"today.json"_s));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.close();
    harness.workspaces.reset(kUser);

    harness.recording.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s));
    test::run(harness.store->signOut());
    EXPECT_EQ(harness.store->phase(), SessionStore::Phase::signedOut());
    EXPECT_FALSE(harness.store->profile());
    EXPECT_EQ(SessionStore::defaultBlockMinutes(), 30);
    EXPECT_TRUE(QDir(harness.snapshots.directory()).exists());
    EXPECT_TRUE(QDir(harness.snapshots.directory()).isEmpty());
    EXPECT_FALSE(harness.workspaces.scope());
    // The signed-out event removes the widget credentials and clears the search index.
    ASSERT_TRUE(test::spinUntil([&] { return !harness.credentials(); }));
    ASSERT_TRUE(test::spinUntil([&] { return !harness.sink.calls.empty(); }));
    EXPECT_TRUE(std::holds_alternative<testing::RecordingSearchIndex::DeleteAllCall>(harness.sink.calls.back()));
}

TEST(SessionStoreGoogle, AbandonedSheetIsCancelledAndReleasesThePresenter) {
    test::SessionHarness harness;
    QUrl opened;
    harness.webSignIn = [&](QUrl url) -> QCoro::Task<QUrl> {
        opened = url;
        EXPECT_TRUE(harness.store->webAuthPresenter());
        throw WebAuthSessionError(WebAuthSessionError::canceledLogin, u"closed"_s);
        co_return QUrl();
    };
    try {
        test::run(harness.store->signInWithGoogle());
        FAIL() << "an abandoned sheet throws";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.isCancelled());
        EXPECT_TRUE(error.userMessage().isEmpty());
    }
    EXPECT_EQ(opened.path(), u"/auth/v1/authorize"_s);
    EXPECT_EQ(QUrlQuery(opened).queryItemValue(u"provider"_s), u"google"_s);
    EXPECT_EQ(QUrlQuery(opened).queryItemValue(u"redirect_to"_s, QUrl::FullyDecoded), u"velmora://auth-callback"_s);
    EXPECT_FALSE(harness.store->webAuthPresenter());
}

TEST(SessionStoreGoogle, PresentationAnchorFallsBackToANewWindow) {
    WebAuthPresenter presenter;
    QWidget* anchor = presenter.presentationAnchor();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(presenter.presentationAnchor(), anchor);
}

}  // namespace
}  // namespace velmora
