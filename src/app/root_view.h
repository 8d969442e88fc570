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

namespace velmora {

class AppEnvironment;

class DefaultWindowSize;
class SessionStore;
class UserDefaults;
class WindowFitsScreen;

class RootView : public QWidget {
    Q_OBJECT
public:
    enum class Screen { launch, signIn, main };

    RootView(AppEnvironment& environment, UserDefaults& defaults, QWidget* parent = nullptr);

    Screen screen() const { return screen_; }
    QWidget* currentScreen() const { return current_; }
    QSizeF floor() const { return floor_; }
    bool hasTitleBarTreatment() const { return titleBar_ != nullptr; }
    static constexpr QSize idealSize{1800, 1150};

    QSize sizeHint() const override { return idealSize; }

    // Called when the content appears (also again after it went away): starts the session store.
    void appeared();

signals:
    void screenChanged(velmora::RootView::Screen screen);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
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
};

}  // namespace velmora
