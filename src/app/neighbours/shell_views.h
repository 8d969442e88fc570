#pragma once
// The tray panel, as far as the shell needs it to start: the status line and a way to open the
// window. The menu-bar panel subsystem replaces it.
#include <QDateTime>
#include <QString>
#include <QWidget>

#include "app/neighbours/shell_services.h"
#include "bridge/widget_snapshot.h"

namespace velmora {

class MenuBarPanel : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarPanel(QWidget* parent = nullptr);

    // The tray symbol (the original's symbol names): in a call, during focus, or from the day's blocks.
    static QString statusSymbol(const WidgetSnapshot& snapshot, const QDateTime& now, bool inCall, bool inFocus = false);
    // The short text beside the symbol; empty when there is nothing to show.
    static QString statusTitle(const WidgetSnapshot& snapshot, const QDateTime& now, bool inCall);

signals:
    void openRequested();
    void quitRequested();
};

}  // namespace velmora
