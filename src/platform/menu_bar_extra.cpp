#include "platform/menu_bar_extra.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

namespace velmora {

MenuBarExtra::MenuBarExtra(QObject* parent) : QObject(parent), tray_(new QSystemTrayIcon(this)) {
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) togglePanel();
    });
    refresh();
}

MenuBarExtra::~MenuBarExtra() = default;

bool MenuBarExtra::isAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void MenuBarExtra::setLabel(const MenuBarLabel& label) {
    if (label == label_) return;
    label_ = label;
    refresh();
}

void MenuBarExtra::setPanel(QWidget* panel) {
    panel_ = panel;
    if (panel_) panel_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void MenuBarExtra::togglePanel() {
    if (!panel_) return;
    if (panel_->isVisible()) {
        panel_->hide();
        return;
    }
    placePanel();
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
    emit panelShown();
}

void MenuBarExtra::placePanel() {
    // Under the icon where the tray says where it is, else under the pointer; always on screen.
    QRect anchor = tray_->geometry();
    if (anchor.isEmpty()) anchor = QRect(QCursor::pos(), QSize(1, 1));
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QSize size = panel_->sizeHint().expandedTo(panel_->minimumSize());
    QPoint topLeft(anchor.center().x() - size.width() / 2, anchor.bottom() + 4);
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (topLeft.y() + size.height() > area.bottom()) topLeft.setY(anchor.top() - size.height() - 4);
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    panel_->move(topLeft);
}

void MenuBarExtra::show() { tray_->show(); }
void MenuBarExtra::hide() { tray_->hide(); }

void MenuBarExtra::refresh() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) icon.addPixmap(renderIcon(label_, size));
    tray_->setIcon(icon);
    tray_->setToolTip(label_.title.isEmpty() ? QStringLiteral("Velmora") : label_.title);
}

QPixmap MenuBarExtra::renderIcon(const MenuBarLabel& label, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QIcon symbol = label.symbol.isEmpty() ? QIcon() : QIcon::fromTheme(label.symbol);
    const QRectF box(0, 0, size, size);
    if (!symbol.isNull()) {
        symbol.paint(&painter, box.toRect());
    } else {
        // A small calendar sheet: the app's mark when the theme has no symbol.
        const qreal m = size * 0.14;
        const QRectF sheet = box.adjusted(m, m * 1.3, -m, -m);
        painter.setPen(QPen(QColor(0x1A, 0x1A, 0x1A), std::max(1.0, size / 14.0)));
        painter.setBrush(QColor(0xFA, 0xFA, 0xFA));
        painter.drawRoundedRect(sheet, size * 0.12, size * 0.12);
        painter.drawLine(QPointF(sheet.left(), sheet.top() + sheet.height() * 0.3),
                         QPointF(sheet.right(), sheet.top() + sheet.height() * 0.3));
    }
    if (label.badge) {
        const qreal d = size * 0.38;
        const QRectF dot(size - d, 0, d, d);
        painter.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), std::max(1.0, size / 16.0)));
        painter.setBrush(QColor(0xFF, 0x6B, 0x54));
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return pixmap;
}

}  // namespace velmora
