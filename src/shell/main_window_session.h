#pragma once
// What the main window needs of the app around it that lives above this library: the signed-in
// session, the focus timer, the capture box and the version report. The app implements it
// over its session store, focus session and capture coordinator.
#include "sync/presence_tracker.h"
#include <QObject>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

namespace velmora {

class MainWindowSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The signed-in user; none while loading or signed out.
    virtual std::optional<QUuid> signedInUserId() const = 0;
    // Who the user is announced as on a task's presence; none while signed out.
    virtual std::optional<Viewer> currentViewer() const {
        if (const std::optional<QUuid> id = signedInUserId()) return Viewer{*id, std::nullopt, std::nullopt};
        return std::nullopt;
    }
    // The profile's onboarding flags; none until the profile is loaded.
    struct Onboarding {
        bool welcomeSeen = false;
        bool tourCompleted = false;
        bool checklistDismissed = false;
    };
    virtual std::optional<Onboarding> onboarding() const = 0;
    enum class OnboardingMark { welcomeSeen, tourCompleted, checklistDismissed };
    // The session sets the flag on its profile at once, then writes it; neither fails nor reports.
    virtual QCoro::Task<void> markOnboarding(OnboardingMark) { co_return; }
    virtual QCoro::Task<void> markHintSeen(QString) { co_return; }
    virtual void signOut() = 0;

    // A focus session is running or in overtime.
    virtual bool isFocusing() const = 0;

    virtual bool canCapture() const = 0;
    // Hides the capture panel when it shows, else shows it.
    virtual void capture() = 0;
    // Shows the capture panel and, once it has a workspace bound, starts dictating into it.
    virtual void dictate() = 0;

    virtual QCoro::Task<void> reportClientVersion() = 0;

signals:
    void userChanged();
    void profileChanged();
    void focusingChanged();
    void canCaptureChanged();
};

}  // namespace velmora
