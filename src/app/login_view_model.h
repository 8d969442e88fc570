#pragma once
// The state behind the sign-in card: what was typed, one busy flag per way of signing in and
// the card's error message. Success is never reported here: the session's phase changes and
// the sign-in screen goes away.
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace velmora {

class SessionStore;

class LoginViewModel : public QObject {
    Q_OBJECT
public:
    explicit LoginViewModel(SessionStore& session, QObject* parent = nullptr);

    const QString& email() const { return email_; }
    void setEmail(const QString& email);
    const QString& password() const { return password_; }
    void setPassword(const QString& password);
    bool isSubmitting() const { return isSubmitting_; }
    bool isSigningInWithGoogle() const { return isSigningInWithGoogle_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);
    SessionStore& session() const { return session_; }

    // Both fields hold at least one character (spaces count) and no sign-in runs.
    bool canSubmit() const;

    // Never throw: a failure becomes the error message, a cancellation none.
    QCoro::Task<void> signIn();
    QCoro::Task<void> signInWithGoogle();

signals:
    void emailChanged();
    void passwordChanged();
    void isSubmittingChanged();
    void isSigningInWithGoogleChanged();
    void errorMessageChanged();

private:
    void setSubmitting(bool value);
    void setSigningInWithGoogle(bool value);
    void fail(std::exception_ptr error);

    QString email_;
    QString password_;
    bool isSubmitting_ = false;
    bool isSigningInWithGoogle_ = false;
    std::optional<QString> errorMessage_;
    SessionStore& session_;
};

}  // namespace velmora
