#include "tasks/status_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "ui/popover.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

bool anyPopoverOpen() {
    if (QApplication::activePopupWidget()) return true;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && qobject_cast<Popover*>(top)) return true;
    return false;
}

}  // namespace

bool StatusKeyMonitor::accepts(const Facts& f) {
    if (f.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if ((f.modifiers & Qt::ShiftModifier) && !f.shiftAllowed) return false;
    return f.hostInWindow && f.hostWindowActive && !f.modalOpen && !f.focusInText && !f.popoverOpen;
}

std::optional<TaskStatus> StatusKeyMonitor::statusForKey(int key) {
    switch (key) {
    case Qt::Key_1: return TaskStatus::todo;
    case Qt::Key_2: return TaskStatus::inProgress;
    case Qt::Key_3: return TaskStatus::review;
    case Qt::Key_4: return TaskStatus::done;
    default: return std::nullopt;
    }
}

bool StatusKeyMonitor::isTextControl(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w))
            return true;
        if (const auto* combo = qobject_cast<const QComboBox*>(w); combo && combo->isEditable()) return true;
        if (w->inherits("QWebEngineView") || w->property("velmoraTextControl").toBool()) return true;
    }
    return false;
}

StatusKeyMonitor::StatusKeyMonitor(QWidget* host, std::function<bool()> popoverOpen, QObject* parent)
    : QObject(parent), host_(host), popoverOpen_(popoverOpen ? std::move(popoverOpen) : std::function<bool()>(anyPopoverOpen)) {}

StatusKeyMonitor::~StatusKeyMonitor() { uninstall(); }

void StatusKeyMonitor::install() {
    if (installed_ || !qApp) return;
    qApp->installEventFilter(this);
    installed_ = true;
}

void StatusKeyMonitor::uninstall() {
    if (installed_ && qApp) qApp->removeEventFilter(this);
    installed_ = false;
}

StatusKeyMonitor::Facts StatusKeyMonitor::factsFor(const QKeyEvent* event, bool shiftAllowed) const {
    Facts f;
    f.modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    f.shiftAllowed = shiftAllowed;
    f.hostInWindow = host_ && host_->isVisible() && host_->window();
    f.hostWindowActive = f.hostInWindow && QApplication::activeWindow() == host_->window();
    f.modalOpen = QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != (host_ ? host_->window() : nullptr);
    f.focusInText = isTextControl(QApplication::focusWidget());
    f.popoverOpen = popoverOpen_ && popoverOpen_();
    return f;
}

bool StatusKeyMonitor::handle(QKeyEvent* event) {
    if (onLink && accepts(factsFor(event, true))) {
        const QString text = event->text();
        if (text == u"<"_s) {
            onLink(false);
            return true;
        }
        if (text == u">"_s) {
            onLink(true);
            return true;
        }
    }
    if (accepts(factsFor(event, false))) {
        if (const auto status = statusForKey(event->key())) {
            if (onStatus) onStatus(*status);
            return true;
        }
    }
    return false;
}

bool StatusKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    // A key reaches the window object first and then the widget with the focus: look once.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) return handle(static_cast<QKeyEvent*>(event));
    return false;
}

}  // namespace velmora
