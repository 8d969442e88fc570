#include "app/login_view_model.h"

#include <QPointer>

#include "app/session_store.h"
#include "backend/app_error.h"

namespace velmora {

LoginViewModel::LoginViewModel(SessionStore& session, QObject* parent) : QObject(parent), session_(session) {}

void LoginViewModel::setEmail(const QString& email) {
    if (email_ == email) return;
    email_ = email;
    emit emailChanged();
}

void LoginViewModel::setPassword(const QString& password) {
    if (password_ == password) return;
    password_ = password;
    emit passwordChanged();
}

void LoginViewModel::setErrorMessage(std::optional<QString> message) {
    if (errorMessage_ == message) return;
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

void LoginViewModel::setSubmitting(bool value) {
    if (isSubmitting_ == value) return;
    isSubmitting_ = value;
    emit isSubmittingChanged();
}

void LoginViewModel::setSigningInWithGoogle(bool value) {
    if (isSigningInWithGoogle_ == value) return;
    isSigningInWithGoogle_ = value;
    emit isSigningInWithGoogleChanged();
}

bool LoginViewModel::canSubmit() const {
    return !email_.isEmpty() && !password_.isEmpty() && !isSubmitting_ && !isSigningInWithGoogle_;
}

void LoginViewModel::fail(std::exception_ptr error) {
    const AppError mapped = AppError::from(error);
    setErrorMessage(mapped.isCancelled() ? std::nullopt : std::optional<QString>(mapped.userMessage()));
}

QCoro::Task<void> LoginViewModel::signIn() {
    QPointer<LoginViewModel> self(this);
    setSubmitting(true);
    setErrorMessage(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await session_.signIn(email_, password_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) fail(failure);
    setSubmitting(false);
}

QCoro::Task<void> LoginViewModel::signInWithGoogle() {
    QPointer<LoginViewModel> self(this);
    setSigningInWithGoogle(true);
    setErrorMessage(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await session_.signInWithGoogle();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) fail(failure);
    setSigningInWithGoogle(false);
}

}  // namespace velmora
