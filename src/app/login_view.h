#pragma once
// What the user sees before the main window: the sign-in screen with its card over the
// drifting backdrop, the launch screen while a kept session is restored, and the title-bar
// treatment of both.
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "foundation/web_config.h"

class QLabel;
class QLineEdit;

namespace velmora {

class AuthBackdrop;
class InkButton;
class InkFieldBox;
class LoginViewModel;
class SessionStore;
class WebLink;

class AuthCard : public QWidget {
    Q_OBJECT
public:
    enum class Field { email, password };

    AuthCard(LoginViewModel& viewModel, const WebConfig& web = WebConfig::current(), QWidget* parent = nullptr);

    LoginViewModel& viewModel() const { return viewModel_; }
    // The card field holding the keyboard focus, if any.
    std::optional<Field> focus() const;

    // Sign in when the fields are filled, otherwise ask for what is missing.
    void submit();

    QLineEdit* emailField() const { return emailField_; }
    QLineEdit* passwordField() const { return passwordField_; }
    InkButton* googleButton() const { return googleButton_; }
    InkButton* signInButton() const { return signInButton_; }
    QLabel* errorLabel() const { return errorLabel_; }
    QWidget* errorBanner() const { return errorBanner_; }
    WebLink* forgotLink() const { return forgotLink_; }
    WebLink* signUpLink() const { return signUpLink_; }

    static QUrl forgotPasswordPage(const WebConfig& web) { return web.page(QStringLiteral("/forgot-password")); }
    static QUrl signUpPage(const WebConfig& web) { return web.page(QStringLiteral("/signup")); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void setFocusField(std::optional<Field> field);

    LoginViewModel& viewModel_;
    QLineEdit* emailField_;
    QLineEdit* passwordField_;
    InkButton* googleButton_;
    InkButton* signInButton_;
    QWidget* errorBanner_;
    QLabel* errorLabel_;
    WebLink* forgotLink_;
    WebLink* signUpLink_;
    QWidget* panel_;
};

class LoginView : public QWidget {
    Q_OBJECT
public:
    explicit LoginView(SessionStore& session, QWidget* parent = nullptr);

    SessionStore& session() const { return session_; }
    // Made the first time the screen is shown.
    LoginViewModel* viewModel() const { return viewModel_; }
    AuthCard* card() const { return card_; }
    AuthBackdrop* backdrop() const { return backdrop_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCard();

    SessionStore& session_;
    AuthBackdrop* backdrop_;
    LoginViewModel* viewModel_ = nullptr;
    AuthCard* card_ = nullptr;
};

class LaunchScreen : public QWidget {
    Q_OBJECT
public:
    explicit LaunchScreen(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Placed inside the content while nobody is signed in: once it has been in a window for 0.3
// seconds (on the process clock) the window's title is hidden; leaving the window gives the
// title back at once.
class BarelyThereTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit BarelyThereTitleBar(QWidget* parent = nullptr);
    ~BarelyThereTitleBar() override;

    QWidget* host() const { return host_; }
    static constexpr int settleDelayMs = 300;

protected:
    bool event(QEvent* event) override;

private:
    void windowChanged();
    void restore();
    QCoro::Task<void> settle(quint64 generation);

    QPointer<QWidget> host_;
    QString hiddenTitle_;
    bool applied_ = false;
    quint64 generation_ = 0;
};

}  // namespace velmora
