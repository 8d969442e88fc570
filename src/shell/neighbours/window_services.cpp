#include "shell/neighbours/window_services.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "ui/shell_button.h"
#include "ui/symbol_view.h"
#include "ui/palette.h"
#include "shell/hand_offs.h"

namespace velmora {
using namespace Qt::StringLiterals;

std::optional<SettingsPane>& pendingSettingsPane() {
    static std::optional<SettingsPane> pane;
    return pane;
}

SidebarFooter::SidebarFooter(std::function<void()> signOut, std::function<void()> onProfile,
                             std::function<void()> onSettings, QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"SidebarFooter"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 12);
    auto* button = new ShellButton(u"Sign Out"_s, QString(),
                                   {ShellButtonStyle::Kind::ghost}, this);
    button->setControlSize(ControlSize::small);
    layout->addWidget(button);
    layout->addStretch();
    connect(button, &QAbstractButton::clicked, this, [signOut = std::move(signOut)] {
        if (signOut) signOut();
    });
    const auto addAction = [&](const QString& symbol, const QString& name, std::function<void()> action) {
        auto* icon = new SymbolButton(symbol, 13, ShellPalette::muted, FontWeight::regular, this);
        icon->setHitSide(26);
        icon->setObjectName(name);
        icon->setToolTip(name);
        icon->setAccessibleName(name);
        layout->addWidget(icon);
        connect(icon, &QAbstractButton::clicked, this, [action = std::move(action)] {
            if (action) action();
        });
    };
    addAction(u"person.crop.circle"_s, u"Profile"_s, std::move(onProfile));
    addAction(u"gearshape"_s, u"Settings"_s, std::move(onSettings));
}

NotificationBell::NotificationBell(std::function<void(QUuid)> onOpenTask, QWidget* parent)
    : QWidget(parent), onOpenTask_(std::move(onOpenTask)) {
    setObjectName(u"NotificationBell"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bell = new SymbolButton(u"bell"_s, 14, ShellPalette::muted, FontWeight::regular, this);
    bell->setHitSide(28);
    bell->setToolTip(u"Notifications"_s);
    layout->addWidget(bell);
}

SectionKeyMonitor::SectionKeyMonitor(QWidget* window, std::function<bool(const QString&)> onKey)
    : QObject(window), window_(window), onKey_(std::move(onKey)) {
    qApp->installEventFilter(this);
}

bool SectionKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !window_) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != window_->window() || !window_->isVisible()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->text().size() != 1) return false;
    QWidget* focus = QApplication::focusWidget();
    const bool typing = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                        qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
                        qobject_cast<QComboBox*>(focus);
    if (typing || popoverIsOpen() || (isBlocked && isBlocked())) return false;
    return onKey_ && onKey_(key->text().toLower());
}

}  // namespace velmora
