#pragma once
// The window's side of the guided tours: which tour runs and at which beat, what entering a
// beat does (the section first, then the beat's act), how a tour ends and which onboarding
// marks it leaves; the welcome sheet and the getting-started checklist follow the profile's
// flags. Never stored: a new window starts idle.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

#include "shell/main_window_session.h"
#include "shell/neighbours/tour_services.h"

namespace velmora {

class Clock;

class GuidedTours : public QObject {
    Q_OBJECT
public:
    // What the acts run: the demo task's two steps.
    struct Acts {
        std::function<void()> createDemoTask;
        std::function<void()> completeDemoTask;
    };
    static constexpr int tourDelayMs = 250;  // between the welcome sheet closing and the tour

    GuidedTours(MainWindowSession& session, Clock& clock, Acts acts, QObject* parent = nullptr);

    bool isTouring() const { return isTouring_; }
    const std::optional<SectionTour>& sectionTour() const { return sectionTour_; }
    int tourStartsAt() const { return tourStartsAt_; }
    int tourIndex() const { return tourIndex_; }
    bool welcomeDismissed() const { return welcomeDismissed_; }

    // The running walk's beats, else the app tour's.
    QList<TourBeat> beats() const;
    // The beat on show: none unless touring with the index inside the beats.
    std::optional<TourBeat> currentBeat() const;
    // The panel's heading: the walk's title; none for the app tour.
    std::optional<QString> heading() const;

    void startMainTour();
    // Only a section tour, and only while no tour runs.
    void startSectionTour(const QVariant& object);

    // The tour panel: its first showing sets the index from the start (0 when outside the
    // beats) and enters that beat; back and next move by one and enter; next on the last beat
    // and skip finish.
    void panelShown();
    void back();
    void next();
    void finishTour();
    // Shows the beat's section in the work shell, then runs its act.
    void enterTourBeat(const TourBeat& beat);

    // Welcome sheet: shown while the profile is loaded, its welcome unseen and not closed here.
    bool showsWelcome() const;
    void takeTour();
    void welcomeLater();
    // The sheet was closed without its buttons: hidden for this window, nothing written.
    void welcomeClosed();

    // The getting-started checklist: a loaded profile that has not dismissed it, and a workspace.
    bool showsChecklist(bool hasCurrentWorkspace) const;
    bool tourDone() const;
    void dismissChecklist();

signals:
    void changed();

private:
    void setTouring(bool touring);
    void setIndex(int index);
    void mark(MainWindowSession::OnboardingMark mark);

    QPointer<MainWindowSession> session_;
    Clock& clock_;
    Acts acts_;
    bool isTouring_ = false;
    std::optional<SectionTour> sectionTour_;
    int tourStartsAt_ = 0;
    int tourIndex_ = 0;
    bool welcomeDismissed_ = false;
};

}  // namespace velmora
