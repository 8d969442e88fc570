#include "ui/interaction_state.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>

namespace velmora {

InteractionState::InteractionState(QWidget* control) : QObject(control), control_(control) {
    control->setAttribute(Qt::WA_Hover);
    control->installEventFilter(this);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::pressed, this, &InteractionState::notify);
        connect(button, &QAbstractButton::released, this, &InteractionState::notify);
    }
}

bool InteractionState::pressed() const {
    if (auto* button = qobject_cast<QAbstractButton*>(control_.data())) return pressed_ || button->isDown();
    return pressed_;
}

void InteractionState::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    notify();
}

void InteractionState::setPressed(bool pressed) {
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    notify();
}

void InteractionState::notify() {
    if (control_) control_->update();
    emit changed();
}

bool InteractionState::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) return false;
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::Enter: setHovered(true); break;
    case QEvent::HoverLeave:
    case QEvent::Leave: setHovered(false); break;
    case QEvent::FocusIn:
        focused_ = true;
        notify();
        break;
    case QEvent::FocusOut:
        focused_ = false;
        notify();
        break;
    case QEvent::MouseButtonPress:
        if (!qobject_cast<QAbstractButton*>(control_.data()) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            setPressed(true);
        break;
    case QEvent::MouseButtonRelease:
        if (!qobject_cast<QAbstractButton*>(control_.data())) setPressed(false);
        break;
    case QEvent::EnabledChange: notify(); break;
    default: break;
    }
    return false;
}

}  // namespace velmora
