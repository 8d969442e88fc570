// The sign-in model and card: the submit rule, failures and cancellations, and the screens'
// texts on the offscreen platform.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include "app/auth_backdrop.h"
#include "app/login_view.h"
#include "app/login_view_model.h"
#include "app/session_test_support.h"
#include "app/sign_in_controls.h"
#include "backend/backend_errors.h"
#include "foundation/clock.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QStringList labelTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>()) texts.append(label->text());
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) texts.append(button->text());
    for (const QLineEdit* field : root.findChildren<QLineEdit*>()) texts.append(field->placeholderText());
    return texts;
}

void pressReturn(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

struct SignInCard : ::testing::Test {
    test::SessionHarness harness;
    LoginViewModel model{*harness.store};
    WebConfig web{u"https://web.example"_s, {}};
    AuthCard card{model, web};

    void SetUp() override {
        card.show();
        QApplication::setActiveWindow(&card);
    }
    void type(const QString& email, const QString& password) {
        model.setEmail(email);
        model.setPassword(password);
    }
    qsizetype signInRequests() const {
        qsizetype count = 0;
        for (const HttpRequest& request : harness.recording.transport->requests())
            count += request.url.path() == "/auth/v1/token"_L1;
        return count;
    }
};

TEST_F(SignInCard, ShowsItsTextsAndLinks) {
    const QStringList texts = labelTexts(card);
    for (const QString& text : {u"Welcome back"_s, u"Sign in and pick up where you left off."_s, u"Continue with Google"_s, u"or"_s,
                                u"EMAIL"_s, u"PASSWORD"_s, u"Forgot?"_s, u"Your password"_s, u"Sign in"_s, u"New here?"_s,
                                u"Create an account"_s, u"Velmora"_s})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    EXPECT_EQ(card.width(), 372 + 5);
    EXPECT_EQ(card.forgotLink()->url(), QUrl(u"https://web.example/forgot-password"_s));
    EXPECT_EQ(card.signUpLink()->url(), QUrl(u"https://web.example/signup"_s));

    QUrl opened;
    WebLink::setOpener([&](const QUrl& url) { opened = url; });
    card.signUpLink()->click();
    EXPECT_EQ(opened, card.signUpLink()->url());
    WebLink::setOpener([](const QUrl&) {});
}

TEST_F(SignInCard, SubmitRuleAsksForWhatIsMissing) {
    struct Case {
        const char* name;
        QString email, password;
        std::optional<AuthCard::Field> focus;
    };
    const std::vector<Case> cases{
        {"nothing typed", {}, {}, AuthCard::Field::email},
        {"no e-mail", {}, u"secret"_s, AuthCard::Field::email},
        {"no password", u"ann@example.com"_s, {}, AuthCard::Field::password},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(c.email, c.password);
        card.signInButton()->click();
        EXPECT_EQ(model.errorMessage(), u"Enter your email and your password to sign in."_s);
        EXPECT_FALSE(card.errorBanner()->isHidden());
        EXPECT_EQ(card.focus(), c.focus);
        EXPECT_FALSE(model.isSubmitting());
    }
    EXPECT_EQ(signInRequests(), 0);
}

TEST_F(SignInCard, ReturnMovesOnThenSubmitsOnce) {
    type(u"  "_s, u"secret"_s);  // spaces count as typed and are sent as they are
    EXPECT_TRUE(model.canSubmit());
    card.emailField()->setFocus();
    pressReturn(card.emailField());
    EXPECT_EQ(card.focus(), AuthCard::Field::password);
    EXPECT_EQ(signInRequests(), 0);

    harness.recording.transport->enqueue(400, R"({"error":"invalid_grant","error_description":"Invalid login credentials"})");
    model.setErrorMessage(u"old"_s);
    pressReturn(card.passwordField());
    // The refusal came back at once from the recording transport.
    ASSERT_TRUE(test::spinUntil([&] { return !model.isSubmitting(); }));
    EXPECT_EQ(signInRequests(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(harness.recording.transport->last().body).object().value("email"_L1), QJsonValue(u"  "_s));
    EXPECT_FALSE(card.focus());
    ASSERT_TRUE(model.errorMessage());
    EXPECT_NE(*model.errorMessage(), u"old"_s);
    EXPECT_FALSE(model.errorMessage()->isEmpty());
    EXPECT_EQ(card.errorLabel()->text(), *model.errorMessage());
    EXPECT_EQ(model.email(), u"  "_s);
    EXPECT_EQ(model.password(), u"secret"_s);
}

TEST_F(SignInCard, BusyStatesDisableTheRightButtons) {
    // A Google sign-in that waits for the browser.
    bool released = false;
    QAction browserClosed;  // a signal QCoro can wait on cleanly (none with QPrivateSignal)
    harness.webSignIn = [&](QUrl) -> QCoro::Task<QUrl> {
        co_await qCoro(&browserClosed, &QAction::triggered);
        released = true;
        throw WebAuthSessionError(WebAuthSessionError::canceledLogin, u"closed"_s);
    };
    model.setErrorMessage(u"earlier failure"_s);
    card.googleButton()->click();
    EXPECT_TRUE(model.isSigningInWithGoogle());
    EXPECT_TRUE(card.googleButton()->isBusy());
    EXPECT_FALSE(card.googleButton()->isEnabled());
    EXPECT_TRUE(card.signInButton()->isEnabled());
    EXPECT_FALSE(model.errorMessage());

    type(u"ann@example.com"_s, u"secret"_s);
    EXPECT_FALSE(model.canSubmit());
    card.signInButton()->click();  // nothing starts while Google runs
    EXPECT_EQ(signInRequests(), 0);

    browserClosed.trigger();  // the user closes the browser sign-in
    ASSERT_TRUE(test::spinUntil([&] { return !model.isSigningInWithGoogle(); }));
    EXPECT_TRUE(released);
    EXPECT_FALSE(model.errorMessage());  // a cancellation shows nothing
    EXPECT_TRUE(card.googleButton()->isEnabled());
}

// Keys go where the window sends them: to the focused widget, or to the window itself.
void pressReturnInWindow(QWidget& window) {
    QWidget* focused = QApplication::focusWidget();
    pressReturn(focused && focused->window() == &window ? focused : &window);
}

TEST(SignInScreens, ReturnStillSignsInAfterAFailedSignIn) {
    test::SessionHarness harness;
    LoginView view(*harness.store);
    view.resize(1100, 720);
    view.show();
    QApplication::setActiveWindow(&view);
    AuthCard& card = *view.card();
    LoginViewModel& model = *view.viewModel();
    model.setEmail(u"ann@example.com"_s);
    model.setPassword(u"wrong"_s);
    const auto signInRequests = [&] {
        qsizetype count = 0;
        for (const HttpRequest& request : harness.recording.transport->requests())
            count += request.url.path() == "/auth/v1/token"_L1;
        return count;
    };

    card.passwordField()->setFocus();
    harness.recording.transport->enqueue(400, R"({"error":"invalid_grant","error_description":"Invalid login credentials"})");
    pressReturnInWindow(view);
    ASSERT_TRUE(test::spinUntil([&] { return !model.isSubmitting(); }));
    ASSERT_EQ(signInRequests(), 1);
    EXPECT_FALSE(card.focus()) << "no field has the focus after the try";

    // Corrected, Return goes to the Sign in button again.
    model.setPassword(u"right"_s);
    harness.recording.transport->enqueue(400, R"({"error":"invalid_grant","error_description":"Invalid login credentials"})");
    pressReturnInWindow(view);
    ASSERT_TRUE(test::spinUntil([&] { return !model.isSubmitting(); }));
    EXPECT_EQ(signInRequests(), 2);
}

TEST(SignInScreens, LoginAndLaunchScreensBuild) {
    test::SessionHarness harness;
    LoginView view(*harness.store);
    EXPECT_FALSE(view.viewModel());
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(view.viewModel());
    ASSERT_TRUE(view.card());
    EXPECT_TRUE(view.viewModel()->email().isEmpty());
    EXPECT_TRUE(labelTexts(view).contains(u"Welcome back"_s));
    EXPECT_EQ(view.backdrop()->geometry(), view.rect());
    EXPECT_TRUE(view.rect().contains(view.card()->geometry()));

    LaunchScreen launch;
    launch.resize(400, 300);
    launch.show();
    EXPECT_TRUE(labelTexts(launch).isEmpty());  // no text, no controls
    EXPECT_FALSE(launch.grab().isNull());
}

TEST(SignInScreens, CardGrowsForTheErrorInsteadOfSqueezingItsFields) {
    test::SessionHarness harness;
    LoginView view(*harness.store);
    view.resize(1800, 1150);
    view.show();
    QCoreApplication::processEvents();
    const auto* field = view.card()->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    const int fieldHeight = field->height();
    const int cardHeight = view.card()->height();

    view.card()->signInButton()->click();  // nothing typed: the error banner appears
    QCoreApplication::processEvents();
    EXPECT_EQ(field->height(), fieldHeight);
    EXPECT_GT(view.card()->height(), cardHeight);
}

TEST(SignInScreens, TitleIsHiddenAfterTheWindowSettles) {
    TestClock clock;
    ScopedClock scoped(clock);
    QWidget window;
    window.setWindowTitle(u"Velmora"_s);

    auto* bar = new BarelyThereTitleBar(&window);
    EXPECT_EQ(bar->host(), &window);
    clock.advance(std::chrono::milliseconds(BarelyThereTitleBar::settleDelayMs - 1));
    EXPECT_EQ(window.windowTitle(), u"Velmora"_s);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(window.windowTitle(), QString());
    delete bar;  // signed in: the root view drops it
    EXPECT_EQ(window.windowTitle(), u"Velmora"_s);

    // Leaving before the delay ends: the late change finds no window and does nothing.
    BarelyThereTitleBar early(&window);
    clock.advance(std::chrono::milliseconds(100));
    early.setParent(nullptr);
    EXPECT_FALSE(early.host());
    clock.advance(std::chrono::milliseconds(BarelyThereTitleBar::settleDelayMs));
    EXPECT_EQ(window.windowTitle(), u"Velmora"_s);
}

}  // namespace
}  // namespace velmora
