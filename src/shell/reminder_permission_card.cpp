#include "shell/reminder_permission_card.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include "foundation/clock.h"
#include "sync/reminder_permission.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/shell_button.h"
#include "ui/symbol_view.h"
#include "ui/tokens.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
constexpr double kSymbolSize = 18;
}

ReminderPermissionCard::ReminderPermissionCard(ReminderPermission& permission, QWidget* parent)
    : Themed<QWidget>(parent), permission_(permission) {
    setObjectName(u"ReminderPermissionCard"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(Spacing::xl), int(Spacing::l), int(Spacing::l), int(Spacing::l));
    row->setSpacing(int(Spacing::l));
    row->addWidget(new SymbolView(u"bell"_s, kSymbolSize, ShellPalette::ink, FontWeight::semibold, this));
    title_ = new KitLabel(QString(), ShellFont::headline, ShellPalette::ink, this);
    row->addWidget(title_, 1);
    later_ = new ShellButton(u"Not now"_s, QString(), {ShellButtonStyle::Kind::ghost}, this);
    allow_ = new ShellButton(u"Remind me"_s, QString(), {ShellButtonStyle::Kind::primary}, this);
    later_->setControlSize(ControlSize::small);
    allow_->setControlSize(ControlSize::small);
    row->addWidget(later_);
    row->addWidget(allow_);

    QPointer<ReminderPermission> ask(&permission_);
    connect(allow_, &QAbstractButton::clicked, this, [ask] {
        if (ask) ask->allow();
    });
    connect(later_, &QAbstractButton::clicked, this, [ask] {
        if (ask) ask->later(Clock::system().now());
    });
    fade_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(fade_);
    shown_.setOnChange([this](double value) {
        fade_->setOpacity(std::clamp(value, 0.0, 1.0));
        emit presenceChanged();
    });
    setVisible(false);
    connect(&permission_, &ReminderPermission::isAskingChanged, this, &ReminderPermissionCard::sync);
    connect(&permission_, &ReminderPermission::waitingChanged, this, &ReminderPermissionCard::sync);
    sync();
}

QString ReminderPermissionCard::waitingText(int waiting) {
    if (waiting == 1) return u"You have a task coming up today"_s;
    return u"You have "_s + QString::number(waiting) + u" tasks coming up today"_s;
}

void ReminderPermissionCard::sync() {
    title_->setText(waitingText(permission_.waiting()));
    const Transition spring = Transition::spring(0.25, 0.85);
    if (permission_.isAsking()) {
        if (shown_.target() == 1 && isVisible()) return;
        setVisible(true);
        shown_.animateTo(1, spring);
    } else if (shown_.target() != 0) {
        QPointer<ReminderPermissionCard> self(this);
        shown_.animateTo(0, spring, [self] {
            if (self && self->shown_.target() == 0) self->setVisible(false);
        });
    }
}

void ReminderPermissionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(Stroke::hairline / 2, Stroke::hairline / 2, -Stroke::hairline / 2, -Stroke::hairline / 2);
    fillRoundedRect(painter, card, CornerRadii::all(Radius::card), ShellPalette::surface);
    strokeRoundedRectInside(painter, card, CornerRadii::all(Radius::card), ShellPalette::line, Stroke::hairline);
}

}  // namespace velmora
