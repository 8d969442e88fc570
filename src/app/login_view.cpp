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
#include "app/login_view_model.h"
#include "app/sign_in_controls.h"
#include "foundation/clock.h"
#include "ui/binding.h"
#include "ui/dotted_paper.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/solid_shadow.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr CornerRadii kErrorBannerRadii = CornerRadii::all(9);
constexpr double kErrorBannerFill = 0.09;
constexpr double kErrorMarkSide = 12;
constexpr double kErrorMarkStroke = 1.6;
constexpr double kDotSpacing = 22;

// The circled exclamation mark in front of an error message.
class ErrorMark : public QWidget {
public:
    explicit ErrorMark(QWidget* parent) : QWidget(parent) { setFixedSize(int(kErrorMarkSide), int(kErrorMarkSide)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ShellPalette::coral.resolve());
        p.drawEllipse(QRectF(0.5, 0.5, kErrorMarkSide - 1, kErrorMarkSide - 1));
        p.setPen(QPen(ShellPalette::paper.resolve(), kErrorMarkStroke, Qt::SolidLine, Qt::RoundCap));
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
        fillRoundedRect(p, QRectF(rect()), kErrorBannerRadii, ShellPalette::coral.opacity(kErrorBannerFill));
    }
};

// A one-pixel rule in the border colour.
class HairlineBar : public QWidget {
public:
    explicit HairlineBar(QWidget* parent) : QWidget(parent) { setFixedHeight(int(Stroke::hairline)); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ShellPalette::line.resolve()); }
};

}  // namespace

// ---- AuthCard

AuthCard::AuthCard(LoginViewModel& viewModel, const WebConfig& web, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    const int shadow = qRound(SolidShadowCardStyle::signIn.offset);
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
    header->addWidget(new KitLabel(u"Welcome back"_s, TextStyle::inter(24, FontWeight::bold).tracked(-0.6), ShellPalette::ink, panel_));
    header->addWidget(new KitLabel(u"Sign in and pick up where you left off."_s, ShellFont::callout, ShellPalette::muted, panel_));
    panel->addLayout(header);

    // Google
    googleButton_ = new InkButton(InkButtonStyle::outline, u"Continue with Google"_s, panel_);
    googleButton_->setLeadingMark(new GoogleMark(16));
    panel->addWidget(googleButton_);
    connect(googleButton_, &QAbstractButton::clicked, this, [this] { viewModel_.signInWithGoogle(); });

    // Divider
    auto* divider = new QHBoxLayout();
    divider->setSpacing(10);
    divider->addWidget(new HairlineBar(panel_), 1, Qt::AlignVCenter);
    divider->addWidget(new KitLabel(u"or"_s, TextStyle::inter(10, FontWeight::semibold).tracked(0.8), ShellPalette::inkFaint, panel_), 0,
                       Qt::AlignVCenter);
    divider->addWidget(new HairlineBar(panel_), 1, Qt::AlignVCenter);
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
    forgotLink_ = new WebLink(u"Forgot?"_s, forgotPasswordPage(web), ShellPalette::muted,
                              TextStyle::inter(10, FontWeight::semibold).tracked(0.4), panel_);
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
    errorLabel_ = new KitLabel(QString(), ShellFont::callout, ShellPalette::coral, errorBanner_);
    errorLabel_->setWordWrap(true);
    errorLabel_->setTextFormat(Qt::PlainText);
    banner->addWidget(errorLabel_, 1);
    errorBanner_->hide();
    panel->addWidget(errorBanner_);

    // Sign in
    signInButton_ = new InkButton(InkButtonStyle::primary, u"Sign in"_s, panel_);
    panel->addWidget(signInButton_);
    connect(signInButton_, &QAbstractButton::clicked, this, &AuthCard::submit);

    column->addWidget(panel_);

    // Footer
    auto* footer = new QHBoxLayout();
    footer->setSpacing(5);
    footer->addStretch(1);
    footer->addWidget(new KitLabel(u"New here?"_s, ShellFont::callout, ShellPalette::muted, this), 0, Qt::AlignVCenter);
    signUpLink_ = new WebLink(u"Create an account"_s, signUpPage(web), ShellPalette::ink, ShellFont::callout.weighted(FontWeight::semibold), this);
    footer->addWidget(signUpLink_, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    column->addLayout(footer);

    emailField_->installEventFilter(this);
    passwordField_->installEventFilter(this);
    connect(emailField_, &QLineEdit::textEdited, &viewModel_, &LoginViewModel::setEmail);
    connect(passwordField_, &QLineEdit::textEdited, &viewModel_, &LoginViewModel::setPassword);
    bindSync(this, &viewModel_, [this] { sync(); }, &LoginViewModel::emailChanged, &LoginViewModel::passwordChanged,
             &LoginViewModel::isSubmittingChanged, &LoginViewModel::isSigningInWithGoogleChanged,
             &LoginViewModel::errorMessageChanged);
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
        // No field keeps the focus, but the card does: with nothing focused the window would
        // take Return itself and the Sign in button would stop being the default button.
        if (QWidget* focused = QApplication::focusWidget(); !focused || focused == this || isAncestorOf(focused))
            setFocus(Qt::OtherFocusReason);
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
    paintSolidShadowCard(p, QRectF(panel_->geometry()), SolidShadowCardStyle::signIn);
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
    QPainter(this).fillRect(rect(), ShellPalette::paper.resolve());
}

// ---- LaunchScreen

LaunchScreen::LaunchScreen(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* column = new QVBoxLayout();
    column->setSpacing(16);
    column->addWidget(new LogoMark(46, false, this), 0, Qt::AlignHCenter);
    auto* spinner = new Spinner(this);
    spinner->setColor(ShellPalette::muted);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    outer->addLayout(column);
    outer->addStretch(1);
}

void LaunchScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShellPalette::paper.resolve());
    DottedPaper::paint(p, QSizeF(size()), kDotSpacing, ShellPalette::hairline.resolve());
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
