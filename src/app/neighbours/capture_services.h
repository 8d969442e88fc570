#pragma once
// What the capture keys reach of the capture subsystem: the floating capture panel and the
// calendar-anywhere key (the stored shortcut choices live in capture/quick_key_choice.h). The
// panel here is a bare stand-in that shows and hides; the capture window replaces it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

namespace velmora {

class GlobalHotKey;
class UserDefaults;

// "focus.quickKey" when stored; otherwise on only with fewer than two keyboard layouts.
bool focusQuickKeyEnabled(const UserDefaults& defaults, int selectableInputSourceCount);

// Stand-in for the capture box's view model: which workspace and user it serves.
struct CaptureViewModel {
    QUuid workspaceId;
    std::optional<QUuid> userId;
};

class CapturePanelController : public QObject {
    Q_OBJECT
public:
    explicit CapturePanelController(QObject* parent = nullptr);
    ~CapturePanelController() override;

    QWidget* panel() const { return panel_; }
    const std::optional<CaptureViewModel>& viewModel() const { return viewModel_; }
    bool isPanelVisible() const { return panel_ && panel_->isVisible(); }

    void bindWorkspace(std::optional<QUuid> workspaceId, std::optional<QUuid> userId);
    // Builds the panel on first use; nothing without a view model.
    void show();
    void hide();

signals:
    void visibilityChanged(bool visible);

private:
    QPointer<QWidget> panel_;
    std::optional<CaptureViewModel> viewModel_;
};

// The one calendar-anywhere key (option+command+C unless the user chose another).
class CalendarAnywhereKey {
public:
    static CalendarAnywhereKey& shared();
    bool enabled() const { return enabled_; }
    bool paused() const { return paused_; }
    void setEnabled(bool enabled);
    void setPaused(bool paused);
    bool isRegistered() const { return registered_; }

private:
    CalendarAnywhereKey();
    void evaluate();
    std::unique_ptr<GlobalHotKey> key_;
    bool enabled_ = false;
    bool paused_ = false;
    bool registered_ = false;
};

}  // namespace velmora
