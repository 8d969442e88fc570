#include "platform/network_path.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace velmora {
using namespace Qt::StringLiterals;

NetworkPath::NetworkPath(QObject* parent) : QObject(parent) {}

NetworkPath& NetworkPath::shared() {
    static NetworkPath* path = new NetworkPath(QCoreApplication::instance());
    return *path;
}

bool NetworkPath::isLoopback(const QString& host) {
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool NetworkPath::isUp(QNetworkInformation::Reachability reachability) {
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

void NetworkPath::setBackendHost(const QString& host) {
    loopback_ = isLoopback(host);
    if (loopback_) apply(true);
}

void NetworkPath::start() {
    if (started_) return;
    started_ = true;
    if (loopback_) return;
    if (!QNetworkInformation::load(QNetworkInformation::Feature::Reachability)) return;  // no backend: up
    QNetworkInformation* information = QNetworkInformation::instance();
    if (!information) return;
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                if (!loopback_) apply(isUp(reachability));
            });
    apply(isUp(information->reachability()));
}

void NetworkPath::apply(bool up) {
    if (up_ == up) return;
    up_ = up;
    emit changed(up);
}

}  // namespace velmora
