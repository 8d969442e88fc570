#pragma once
// The thin amber banner at the foot of the work sidebar while one of the user's outside
// connections is broken: what is broken and one way to fix it, which opens the right settings
// pane. A pure view over the connection-health store's broken rows; it hides itself when there
// is nothing to say.
#include <QList>
#include <QWidget>

#include <optional>

#include "models/connection_health.h"
#include "shell/neighbours/window_services.h"
#include "ui/themed.h"

namespace velmora {

class ConnectionHealthStore;
class KitLabel;
class ShellLink;
class SymbolView;

class ConnectionHealthStrip : public Themed<QWidget> {
    Q_OBJECT
public:
    // What the strip shows for a list of rows; none when it shows nothing.
    struct Content {
        QString message;
        QString icon;
        std::optional<QString> button;  // "Reconnect", "Open settings" or none
        SettingsPane pane = SettingsPane::integrations;
        friend bool operator==(const Content&, const Content&) = default;
    };
    static std::optional<Content> contentFor(const QList<ConnectionHealth>& broken);

    explicit ConnectionHealthStrip(ConnectionHealthStore& store, QWidget* parent = nullptr);

    const std::optional<Content>& content() const { return content_; }
    // The button's action: the pending pane, "velmoraOpenSettingsPane", then Settings.
    void openFix();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();

    ConnectionHealthStore& store_;
    std::optional<Content> content_;
    SymbolView* icon_ = nullptr;
    KitLabel* message_ = nullptr;
    ShellLink* button_ = nullptr;
};

}  // namespace velmora
