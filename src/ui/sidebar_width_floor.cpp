#include "ui/sidebar_width_floor.h"

#include <QEvent>
#include <QSplitter>
#include <QTimer>

namespace velmora {

SidebarWidthFloor::SidebarWidthFloor(double min, double ideal, QWidget* parent)
    : QWidget(parent), min_(min), ideal_(ideal) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    retarget();
}

std::optional<double> SidebarWidthFloor::correction(double width, double paneWidth, bool collapsed, double min, double ideal) {
    if (collapsed) return std::nullopt;
    if (width <= 0) return std::nullopt;
    if (!(width < min - 0.5)) return std::nullopt;
    return paneWidth + ideal - width;
}

bool SidebarWidthFloor::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show: retarget(); break;
    case QEvent::Resize: scheduleCorrection(); break;
    default: break;
    }
    return QWidget::event(event);
}

bool SidebarWidthFloor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filtered_ && event->type() == QEvent::Resize) scheduleCorrection();
    return QWidget::eventFilter(watched, event);
}

void SidebarWidthFloor::retarget() {
    QSplitter* found = nullptr;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if ((found = qobject_cast<QSplitter*>(w))) break;
    if (found == splitView_) return;
    if (observer_) disconnect(observer_);
    if (splitView_) splitView_->removeEventFilter(this);
    splitView_ = found;
    filtered_ = found;
    if (!splitView_) return;
    observer_ = connect(splitView_, &QSplitter::splitterMoved, this, &SidebarWidthFloor::scheduleCorrection);
    splitView_->installEventFilter(this);
    scheduleCorrection();
}

void SidebarWidthFloor::scheduleCorrection() {
    QTimer::singleShot(0, this, &SidebarWidthFloor::correctWidth);
}

void SidebarWidthFloor::correctWidth() {
    if (correcting_ || !splitView_) return;
    int pane = -1;
    for (int i = 0; i < splitView_->count(); ++i) {
        QWidget* w = splitView_->widget(i);
        if (w == this || w->isAncestorOf(this)) {
            pane = i;
            break;
        }
    }
    if (pane < 0) return;
    QList<int> sizes = splitView_->sizes();
    const bool collapsed = sizes.value(pane) == 0;
    const auto position = correction(width(), sizes.value(pane), collapsed, min_, ideal_);
    if (!position) return;
    correcting_ = true;
    // Divider 0 moves: the first pane takes the new position, the second gives up the room.
    const int delta = qRound(*position) - sizes.value(0);
    if (sizes.size() >= 2) {
        sizes[0] += delta;
        sizes[1] = std::max(0, sizes[1] - delta);
        splitView_->setSizes(sizes);
    }
    QPointer<SidebarWidthFloor> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->correcting_ = false;
    });
}

}  // namespace velmora
