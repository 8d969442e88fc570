#include "ui/opaque_sidebar.h"

#include <QPainter>
#include <QSplitter>

namespace velmora {

OpaqueSidebar::OpaqueSidebar(const Color& color, QWidget* parent) : Themed<QWidget>(parent), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool OpaqueSidebar::isInSplitView() const {
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QSplitter*>(w)) return true;
    return false;
}

void OpaqueSidebar::paintEvent(QPaintEvent*) {
    if (!isInSplitView()) return;
    QPainter(this).fillRect(rect(), color_.resolve());
}

}  // namespace velmora
