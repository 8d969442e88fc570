#pragma once
// The signed-in main window: a split view of the sidebar column (the work sidebar, or the team
// sidebar while the team shell shows) and the detail column (toolbar, the section's screen on
// dotted paper), with the task sheet, the search overlay and the reminder card layered over
// it. Its state and work live in `MainWindowModel`; this draws it and forwards the user's
// actions.
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "shell/main_window_model.h"
#include "shell/section_router.h"
#include "shell/update_notices.h"
#include "ui/themed.h"

class QSplitter;
class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class AppSidebar;
class ConnectionHealthStrip;
class GlobalToolbar;
class ModalOverlay;
class ReloadOnRemoteChange;
class ReminderPermissionCard;
class SectionKeyMonitor;
class SymbolButton;
class TourPanel;

class MainWindowView : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr int sidebarMin = 220;
    static constexpr int sidebarIdeal = 240;
    static constexpr int sidebarMax = 300;

    MainWindowView(MainWindowContext context, QWidget* parent = nullptr);
    ~MainWindowView() override;

    MainWindowModel& model() const { return *model_; }
    AppSidebar* sidebar() const { return sidebar_; }
    GlobalToolbar* toolbar() const { return toolbar_; }
    ConnectionHealthStrip* healthStrip() const { return healthStrip_; }
    SymbolButton* sidebarButton() const { return sidebarButton_; }
    QSplitter* splitView() const { return split_; }
    QWidget* screen() const { return screen_; }
    const SectionRoute& route() const { return route_; }
    ModalOverlay* taskSheet() const { return taskSheet_; }
    ModalOverlay* searchOverlay() const { return searchOverlay_; }
    // The overlay's current card: the waiting card until the workspace's search model exists.
    QWidget* searchCardShown() const;
    ReminderPermissionCard* reminderCard() const { return reminderCard_; }
    ModalOverlay* whatsNew() const { return whatsNew_; }
    QWidget* unsupportedCover() const { return unsupported_; }
    ModalOverlay* welcome() const { return welcome_; }
    TourPanel* tourPanel() const { return tourPanel_; }
    // The getting-started card, when it shows.
    QWidget* checklist() const { return checklist_; }
    QWidget* teamBar() const { return teamBar_; }

    bool sidebarShown() const;
    void toggleSidebar();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSidebarColumn();
    void buildDetailColumn();
    void buildOverlays();
    void followSection();
    void followShell();
    void followOverlays();
    void followSidebarButton();
    void placeReminderCard();
    QWidget* makeFooter(QWidget* parent);
    void followChecklist();
    void followNotices();
    void followTour();
    void placeCovers();

    std::unique_ptr<MainWindowModel> model_;
    QWidget* body_ = nullptr;
    QSplitter* split_ = nullptr;
    QWidget* sidebarColumn_ = nullptr;
    QStackedLayout* sidebarStack_ = nullptr;
    AppSidebar* sidebar_ = nullptr;
    QWidget* teamSidebar_ = nullptr;
    ConnectionHealthStrip* healthStrip_ = nullptr;
    QWidget* detail_ = nullptr;
    QVBoxLayout* detailLayout_ = nullptr;
    SymbolButton* sidebarButton_ = nullptr;
    GlobalToolbar* toolbar_ = nullptr;
    QPointer<QWidget> screen_;
    SectionRoute route_;
    QPointer<TaskListViewModel> shownList_;  // the list model the project page was built over
    bool routed_ = false;
    bool sized_ = false;
    int lastSidebarWidth_ = sidebarIdeal;
    ModalOverlay* taskSheet_ = nullptr;
    ModalOverlay* searchOverlay_ = nullptr;
    QStackedLayout* searchStack_ = nullptr;
    ReminderPermissionCard* reminderCard_ = nullptr;
    ModalOverlay* whatsNew_ = nullptr;
    std::optional<JustUpdated> whatsNewShown_;
    QWidget* unsupported_ = nullptr;
    std::optional<UpdateNotices::Unsupported> unsupportedShown_;
    ModalOverlay* welcome_ = nullptr;
    TourPanel* tourPanel_ = nullptr;
    bool tourPanelStarted_ = false;
    QWidget* checklistSlot_ = nullptr;
    QPointer<QWidget> checklist_;
    std::optional<QUuid> checklistWorkspace_;
    QWidget* teamBar_ = nullptr;
    SectionKeyMonitor* keys_ = nullptr;
    ReloadOnRemoteChange* projectReloads_ = nullptr;
};

}  // namespace velmora
