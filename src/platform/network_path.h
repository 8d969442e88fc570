#pragma once
// Whether the network path to the backend is up, from the system's network information
// (NetworkManager through QNetworkInformation): only "disconnected" counts as down; without a
// backend for it, or while it cannot tell, the path counts as up. A backend on the loopback
// interface is always reachable, whatever the network does.
#include <QNetworkInformation>
#include <QObject>
#include <QString>

namespace velmora {

class NetworkPath : public QObject {
    Q_OBJECT
public:
    explicit NetworkPath(QObject* parent = nullptr);
    static NetworkPath& shared();

    // A loopback host makes the path always up.
    void setBackendHost(const QString& host);
    // Starts following the system's reachability; a second call does nothing. Changes come as
    // `changed` afterwards.
    void start();
    bool isStarted() const { return started_; }
    bool isUp() const { return up_; }

    static bool isLoopback(const QString& host);
    static bool isUp(QNetworkInformation::Reachability reachability);

signals:
    void changed(bool isUp);

private:
    void apply(bool up);
    bool started_ = false;
    bool loopback_ = false;
    bool up_ = true;
};

}  // namespace velmora
