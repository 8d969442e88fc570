#pragma once
// The one-line strip that says the app is offline or on a slow connection and how many task and
// calendar writes wait in the outbox or are being sent. It follows the queue's count and the
// network's reach; with nothing waiting on a working network it is hidden and takes no space.
// Not interactive.
#include <QWidget>

#include <optional>

#include "sync/network_monitor.h"
#include "ui/themed.h"

namespace velmora {

class KitLabel;
class PendingWritesService;
class SymbolView;

class PendingWritesBar : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Content {
        QString symbol;
        QString text;
        friend bool operator==(const Content&, const Content&) = default;
    };
    // None when the strip draws nothing.
    static std::optional<Content> contentFor(NetworkMonitor::Reach reach, qint64 count);

    PendingWritesBar(PendingWritesService& writes, NetworkMonitor& monitor, int horizontalPadding, QWidget* parent = nullptr);

    const std::optional<Content>& content() const { return content_; }

private:
    void follow();

    PendingWritesService& writes_;
    NetworkMonitor& monitor_;
    std::optional<Content> content_;
    SymbolView* symbol_ = nullptr;
    KitLabel* text_ = nullptr;
};

}  // namespace velmora
