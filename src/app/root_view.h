#pragma once
// The main window's content: the launch screen while the session is being restored, the
// sign-in screen when nobody is signed in, the main window once someone is. It keeps the window
// on its screen with a fitting minimum size, gives it its default frame once, hides the title on
// the signed-out screens and starts the session store when it first appears.
#include <QPointer>

#include "app/login_view.h"
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

namespace velmora {

class AppEnvironment;

class DefaultWindowSize;
class SessionStore;
class TaskInspector;
class UserDefaults;
class WindowFitsScreen;

class RootView : public QWidget {
    Q_OBJECT
public:
    enum class Screen { launch, signIn, main };

    RootView(AppEnvironment& environment, UserDefaults& defaults, QWidget* parent = nullptr);
    ~RootView() override;

    Screen screen() const { return screen_; }
    QWidget* currentScreen() const { return current_; }
    QSizeF floor() const { return floor_; }
    bool hasTitleBarTreatment() const { return titleBar_ != nullptr; }
    static constexpr QSize idealSize{1800, 1150};

    QSize sizeHint() const override { return idealSize; }

    // Called when the content appears (also again after it went away): starts the session store.
    void appeared();

    // Builds the signed-in window (the app gives its inspector, capture box and updates); a view
    // without one builds it over an inspector of its own.
    using MainWindowFactory = std::function<QWidget*(QWidget* parent)>;
    void setMainWindowFactory(MainWindowFactory factory) { makeMainWindow_ = std::move(factory); }

signals:
    void screenChanged(velmora::RootView::Screen screen);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    QWidget* buildMainWindow();
    void setFloor(QSizeF floor);
    void installWindowHelpers();

    AppEnvironment& environment_;
    UserDefaults& defaults_;
    Screen screen_ = Screen::launch;
    QPointer<QWidget> current_;
    QPointer<BarelyThereTitleBar> titleBar_;
    QSizeF floor_{1100, 720};
    bool shown_ = false;
    bool helpersInstalled_ = false;
    MainWindowFactory makeMainWindow_;
    std::unique_ptr<TaskInspector> ownInspector_;
};

}  // namespace velmora
