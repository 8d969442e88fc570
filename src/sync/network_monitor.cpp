#include "sync/network_monitor.h"

#include <QCoreApplication>

#include "platform/network_path.h"

namespace velmora {

NetworkMonitor::NetworkMonitor(NetworkPath& path, QObject* parent) : QObject(parent), path_(path) {}

NetworkMonitor& NetworkMonitor::shared() {
    static NetworkMonitor* monitor = new NetworkMonitor(NetworkPath::shared(), QCoreApplication::instance());
    return *monitor;
}

void NetworkMonitor::start() {
    if (started_) return;
    started_ = true;
    connect(&path_, &NetworkPath::changed, this, &NetworkMonitor::applyPath);
    path_.start();
    applyPath(path_.isUp());
}

void NetworkMonitor::applyPath(bool isUp) {
    if (pathIsUp_ == isUp) return;
    pathIsUp_ = isUp;
    if (isUp) isStalling_ = false;  // a stall seen before the outage is forgotten
    recompute();
}

void NetworkMonitor::setStalling(bool stalling) {
    if (isStalling_ == stalling) return;
    isStalling_ = stalling;
    recompute();
}

void NetworkMonitor::recompute() {
    const Reach target = !pathIsUp_ ? Reach::offline : isStalling_ ? Reach::slow : Reach::online;
    if (target == reach_) return;
    const Reach old = reach_;
    reach_ = target;
    emit reachChanged(reach_);
    if (target > old && onImproved_) {
        const auto handler = onImproved_;
        handler();
    }
}

}  // namespace velmora
