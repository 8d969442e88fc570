#pragma once
// The signed-in main window and the tray panel, as far as the shell needs them to start: the
// main window loads the user's workspaces, answers "go to section" and offers sign-out; the
// panel shows the status line and opens the window. The main window and menu-bar panel
// subsystems replace both.
#include <QDateTime>
#include <QString>
#include <QWidget>

#include "app/neighbours/shell_services.h"
#include "bridge/widget_snapshot.h"

class QLabel;

namespace velmora {

class AppEnvironment;
class ReminderPermissionCard;

class MainWindowView : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowView(AppEnvironment& environment, QWidget* parent = nullptr);

    AppSection section() const { return section_; }
    QString sectionTitle() const;
    ReminderPermissionCard* reminderCard() const { return reminderCard_; }

private:
    void refresh();

    AppEnvironment& environment_;
    AppSection section_ = AppSection::dashboard;
    QLabel* workspaceLabel_ = nullptr;
    QLabel* sectionLabel_ = nullptr;
    ReminderPermissionCard* reminderCard_ = nullptr;
};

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
