#include "app/login_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/auth_backdrop.h"
#include "ui/brand_artwork.h"
#include "app/login_view_model.h"
#include "app/sign_in_controls.h"
#include "ui/palette.h"
#include "foundation/clock.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    widget->setPalette(pal);
}

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// The circled exclamation mark in front of an error message.
class ErrorMark : public QWidget {
public:
    explicit ErrorMark(QWidget* parent) : QWidget(parent) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::coral);
        p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        p.setPen(QPen(palette::paper.current(), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 3.2), QPointF(6, 6.8));
        p.drawPoint(QPointF(6, 9));
    }
};

class ErrorBanner : public QWidget {
public:
    explicit ErrorBanner(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 9, 9);
        QColor fill = palette::coral;
        fill.setAlphaF(0.09f);
        p.fillPath(shape, fill);
    }
};

QWidget* hairlineBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(1);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, palette::hairline.current());
    bar->setPalette(pal);
    return bar;
}

}  // namespace

// ---- AuthCard

AuthCard::AuthCard(LoginViewModel& viewModel, const WebConfig& web, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    constexpr int shadow = 5;
    setFixedWidth(372 + shadow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, shadow, 0);
    column->setSpacing(14);

    panel_ = new QWidget(this);
    auto* panel = new QVBoxLayout(panel_);
    panel->setContentsMargins(26, 26, 26, 26);
    panel->setSpacing(16);

    // Header
    auto* header = new QVBoxLayout();
    header->setSpacing(5);
    auto* lockup = new LogoLockup(30, false, panel_);
    header->addWidget(lockup);
    header->addSpacing(11);
    header->addWidget(makeLabel(u"Welcome back"_s, interFont(24, QFont::Bold, -0.6), palette::ink.current(), panel_));
    header->addWidget(makeLabel(u"Sign in and pick up where you left off."_s, interFont(12), palette::muted.current(), panel_));
    panel->addLayout(header);

    // Google
    googleButton_ = new InkButton(InkButton::Style::outline, u"Continue with Google"_s, panel_);
    googleButton_->setLeadingMark(new GoogleMark(16));
    panel->addWidget(googleButton_);
    connect(googleButton_, &QAbstractButton::clicked, this, [this] { viewModel_.signInWithGoogle(); });

    // Divider
    auto* divider = new QHBoxLayout();
    divider->setSpacing(10);
    divider->addWidget(hairlineBar(panel_), 1, Qt::AlignVCenter);
    QColor orColor = palette::ink.current();
    orColor.setAlphaF(0.45f);
    divider->addWidget(makeLabel(u"or"_s, interFont(10, QFont::DemiBold, 0.8), orColor, panel_), 0, Qt::AlignVCenter);
    divider->addWidget(hairlineBar(panel_), 1, Qt::AlignVCenter);
    panel->addLayout(divider);

    // Fields
    auto* fields = new QVBoxLayout();
    fields->setSpacing(12);
    auto* emailGroup = new QVBoxLayout();
    emailGroup->setSpacing(6);
    emailGroup->addWidget(new AuthFieldLabel(u"Email"_s, panel_));
    emailField_ = new QLineEdit(panel_);
    emailField_->setPlaceholderText(u"you@company.com"_s);
    emailField_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    emailGroup->addWidget(new InkFieldBox(emailField_, panel_));
    fields->addLayout(emailGroup);

    auto* passwordGroup = new QVBoxLayout();
    passwordGroup->setSpacing(6);
    auto* passwordCaption = new QHBoxLayout();
    passwordCaption->addWidget(new AuthFieldLabel(u"Password"_s, panel_), 0, Qt::AlignBaseline);
    passwordCaption->addStretch(1);
    forgotLink_ = new WebLink(u"Forgot?"_s, forgotPasswordPage(web), palette::muted.current(),
                              interFont(10, QFont::DemiBold, 0.4), panel_);
    passwordCaption->addWidget(forgotLink_, 0, Qt::AlignBaseline);
    passwordGroup->addLayout(passwordCaption);
    passwordField_ = new QLineEdit(panel_);
    passwordField_->setPlaceholderText(u"Your password"_s);
    passwordField_->setEchoMode(QLineEdit::Password);
    passwordGroup->addWidget(new InkFieldBox(passwordField_, panel_));
    fields->addLayout(passwordGroup);
    panel->addLayout(fields);

    // Error banner
    errorBanner_ = new ErrorBanner(panel_);
    auto* banner = new QHBoxLayout(errorBanner_);
    banner->setContentsMargins(10, 10, 10, 10);
    banner->setSpacing(7);
    banner->addWidget(new ErrorMark(errorBanner_), 0, Qt::AlignTop);
    errorLabel_ = makeLabel(QString(), interFont(12), palette::coral, errorBanner_);
    errorLabel_->setWordWrap(true);
    errorLabel_->setTextFormat(Qt::PlainText);
    banner->addWidget(errorLabel_, 1);
    errorBanner_->hide();
    panel->addWidget(errorBanner_);

    // Sign in
    signInButton_ = new InkButton(InkButton::Style::primary, u"Sign in"_s, panel_);
    panel->addWidget(signInButton_);
    connect(signInButton_, &QAbstractButton::clicked, this, &AuthCard::submit);

    column->addWidget(panel_);

    // Footer
    auto* footer = new QHBoxLayout();
    footer->setSpacing(5);
    footer->addStretch(1);
    footer->addWidget(makeLabel(u"New here?"_s, interFont(12), palette::muted.current(), this), 0, Qt::AlignVCenter);
    signUpLink_ = new WebLink(u"Create an account"_s, signUpPage(web), palette::ink.current(), interFont(12, QFont::DemiBold), this);
    footer->addWidget(signUpLink_, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    column->addLayout(footer);

    emailField_->installEventFilter(this);
    passwordField_->installEventFilter(this);
    connect(emailField_, &QLineEdit::textEdited, &viewModel_, &LoginViewModel::setEmail);
    connect(passwordField_, &QLineEdit::textEdited, &viewModel_, &LoginViewModel::setPassword);
    for (auto signal : {&LoginViewModel::emailChanged, &LoginViewModel::passwordChanged, &LoginViewModel::isSubmittingChanged,
                        &LoginViewModel::isSigningInWithGoogleChanged, &LoginViewModel::errorMessageChanged})
        connect(&viewModel_, signal, this, &AuthCard::sync);
    sync();
}

void AuthCard::sync() {
    if (emailField_->text() != viewModel_.email()) emailField_->setText(viewModel_.email());
    if (passwordField_->text() != viewModel_.password()) passwordField_->setText(viewModel_.password());
    googleButton_->setBusy(viewModel_.isSigningInWithGoogle());
    googleButton_->setEnabled(!viewModel_.isSigningInWithGoogle() && !viewModel_.isSubmitting());
    signInButton_->setBusy(viewModel_.isSubmitting());
    signInButton_->setEnabled(!viewModel_.isSubmitting());
    const auto& message = viewModel_.errorMessage();
    errorLabel_->setText(message.value_or(QString()));
    errorBanner_->setVisible(message.has_value());
}

std::optional<AuthCard::Field> AuthCard::focus() const {
    if (emailField_->hasFocus()) return Field::email;
    if (passwordField_->hasFocus()) return Field::password;
    return std::nullopt;
}

void AuthCard::setFocusField(std::optional<Field> field) {
    if (!field) {
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
        return;
    }
    (*field == Field::email ? emailField_ : passwordField_)->setFocus(Qt::OtherFocusReason);
}

void AuthCard::submit() {
    if (viewModel_.isSubmitting()) return;
    if (viewModel_.canSubmit()) {
        setFocusField(std::nullopt);
        viewModel_.signIn();  // runs on; the card follows the model's flags
        return;
    }
    if (viewModel_.email().isEmpty() || viewModel_.password().isEmpty()) {
        viewModel_.setErrorMessage(u"Enter your email and your password to sign in."_s);
        setFocusField(viewModel_.email().isEmpty() ? Field::email : Field::password);
    }
    // Both filled while a Google sign-in runs: nothing starts; the busy Google button says why.
}

bool AuthCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == emailField_) {
                setFocusField(Field::password);
                return true;
            }
            if (watched == passwordField_) {
                submit();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AuthCard::keyPressEvent(QKeyEvent* event) {
    // The Sign in button is the default button: Return acts on it when no field takes the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && signInButton_->isEnabled()) {
        submit();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AuthCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(panel_->geometry());
    QPainterPath shadow;
    shadow.addRoundedRect(panel.translated(5, 5), 17, 17);
    p.fillPath(shadow, palette::cardShadow.current());
    QPainterPath shape;
    shape.addRoundedRect(panel, 17, 17);
    p.fillPath(shape, palette::paper.current());
    QPainterPath border;
    border.addRoundedRect(panel.adjusted(1, 1, -1, -1), 16, 16);
    p.setPen(QPen(palette::ink.current(), 2));
    p.drawPath(border);
}

// ---- LoginView

LoginView::LoginView(SessionStore& session, QWidget* parent)
    : QWidget(parent), session_(session), backdrop_(new AuthBackdrop(this)) {
    backdrop_->lower();
}

void LoginView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (viewModel_) return;
    viewModel_ = new LoginViewModel(session_, this);
    card_ = new AuthCard(*viewModel_, WebConfig::current(), this);
    // The card is placed by hand, so it must be placed again whenever its content asks for
    // another size (the error banner appearing), or its fields get squeezed.
    card_->installEventFilter(this);
    card_->show();
    placeCard();
}

bool LoginView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_ && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &LoginView::placeCard, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void LoginView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    backdrop_->setGeometry(rect());
    placeCard();
}

void LoginView::placeCard() {
    if (!card_) return;
    card_->adjustSize();
    const QSize size = card_->sizeHint().expandedTo(card_->minimumSize());
    card_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void LoginView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), palette::paper.current());
}

// ---- LaunchScreen

LaunchScreen::LaunchScreen(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* column = new QVBoxLayout();
    column->setSpacing(16);
    column->addWidget(new LogoMark(46, false, this), 0, Qt::AlignHCenter);
    auto* spinner = new Spinner(this);
    spinner->setColor(palette::muted.current());
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    outer->addLayout(column);
    outer->addStretch(1);
}

void LaunchScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette::paper.current());
    drawDottedPaper(p, QSizeF(size()), 22, palette::faintDots.current());
}

// ---- BarelyThereTitleBar

BarelyThereTitleBar::BarelyThereTitleBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    windowChanged();
}

BarelyThereTitleBar::~BarelyThereTitleBar() { restore(); }

bool BarelyThereTitleBar::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) windowChanged();
    return QWidget::event(event);
}

void BarelyThereTitleBar::windowChanged() {
    QWidget* window = parentWidget() ? this->window() : nullptr;
    if (window == host_) return;
    restore();
    if (!window) return;
    host_ = window;
    settle(++generation_);
}

QCoro::Task<void> BarelyThereTitleBar::settle(quint64 generation) {
    QPointer<BarelyThereTitleBar> self(this);
    co_await Clock::system().sleepFor(std::chrono::milliseconds(settleDelayMs));
    if (!self || self->generation_ != generation || !self->host_ || self->applied_) co_return;
    self->hiddenTitle_ = self->host_->windowTitle();
    // Desktop title bars belong to the window manager: hiding the title is what is left.
    self->host_->setWindowTitle(QString());
    self->applied_ = true;
}

void BarelyThereTitleBar::restore() {
    if (host_ && applied_) host_->setWindowTitle(hiddenTitle_);
    applied_ = false;
    hiddenTitle_.clear();
    host_ = nullptr;
    ++generation_;
}

}  // namespace velmora
