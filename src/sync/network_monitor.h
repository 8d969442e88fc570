#pragma once
// Whether the backend can be reached right now, and how well: `offline` while the network path
// is down, else `slow` while REST requests run into their deadline, else `online`. `onImproved`
// runs whenever the reach gets better, so queued writes go out at once. The path comes from
// NetworkPath; stalls from the REST deadline, which reports through NetworkStallReporter, only
// when its state changes. On the GUI thread.
#include <QObject>

#include <functional>

#include "backend/request_deadline.h"

namespace velmora {

class NetworkPath;

class NetworkMonitor : public QObject, public NetworkStallReporter {
    Q_OBJECT
public:
    // Ordered: a later case is better.
    enum class Reach { offline, slow, online };

    explicit NetworkMonitor(NetworkPath& path, QObject* parent = nullptr);
    // Over the system's network path.
    static NetworkMonitor& shared();

    Reach reach() const { return reach_; }
    bool isStarted() const { return started_; }
    bool pathIsUp() const { return pathIsUp_; }
    bool isStalling() const { return isStalling_; }

    // Runs after the reach moved to a better case; replaces an earlier handler.
    void setOnImproved(std::function<void()> handler) { onImproved_ = std::move(handler); }

    // Starts following the path (once); before that the path counts as up.
    void start();
    void applyPath(bool isUp);
    void setStalling(bool stalling);

    // The REST deadline's reports.
    void markStalled() override { setStalling(true); }
    void markResponsive() override { setStalling(false); }

signals:
    void reachChanged(velmora::NetworkMonitor::Reach reach);

private:
    void recompute();

    NetworkPath& path_;
    Reach reach_ = Reach::online;
    std::function<void()> onImproved_;
    bool started_ = false;
    bool pathIsUp_ = true;
    bool isStalling_ = false;
};

}  // namespace velmora
