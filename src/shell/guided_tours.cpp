#include "shell/guided_tours.h"

#include <chrono>

#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "repositories/repository_support.h"

namespace velmora {

GuidedTours::GuidedTours(MainWindowSession& session, Clock& clock, Acts acts, QObject* parent)
    : QObject(parent), session_(&session), clock_(clock), acts_(std::move(acts)) {}

QList<TourBeat> GuidedTours::beats() const { return sectionTour_ ? sectionTour_->beats : TourBeat::appTour(); }

std::optional<TourBeat> GuidedTours::currentBeat() const {
    if (!isTouring_) return std::nullopt;
    const QList<TourBeat> list = beats();
    if (tourIndex_ < 0 || tourIndex_ >= list.size()) return std::nullopt;
    return list.at(tourIndex_);
}

std::optional<QString> GuidedTours::heading() const {
    return sectionTour_ ? std::optional<QString>(sectionTour_->title) : std::nullopt;
}

void GuidedTours::setTouring(bool touring) {
    if (touring == isTouring_) return;
    isTouring_ = touring;
    emit changed();
}

void GuidedTours::setIndex(int index) {
    if (index == tourIndex_) return;
    tourIndex_ = index;
    emit changed();
}

void GuidedTours::startMainTour() {
    sectionTour_.reset();
    tourStartsAt_ = 0;
    isTouring_ = true;
    emit changed();
}

void GuidedTours::startSectionTour(const QVariant& object) {
    if (object.metaType() != QMetaType::fromType<SectionTour>() || isTouring_) return;
    sectionTour_ = object.value<SectionTour>();
    tourStartsAt_ = 0;
    tourIndex_ = 0;
    isTouring_ = true;
    emit changed();
}

void GuidedTours::panelShown() {
    const QList<TourBeat> list = beats();
    if (list.isEmpty()) return;
    const int start = tourStartsAt_ >= 0 && tourStartsAt_ < list.size() ? tourStartsAt_ : 0;
    setIndex(start);
    enterTourBeat(list.at(start));
}

void GuidedTours::back() {
    const QList<TourBeat> list = beats();
    if (tourIndex_ <= 0 || tourIndex_ > list.size()) return;
    setIndex(tourIndex_ - 1);
    enterTourBeat(list.at(tourIndex_));
}

void GuidedTours::next() {
    const QList<TourBeat> list = beats();
    if (tourIndex_ + 1 >= list.size()) {
        finishTour();
        return;
    }
    setIndex(std::max(0, tourIndex_ + 1));
    enterTourBeat(list.at(tourIndex_));
}

void GuidedTours::enterTourBeat(const TourBeat& beat) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(notifications::velmoraGoToSection, QVariant::fromValue(beat.section));
    if (!beat.act) return;
    switch (beat.act->kind) {
    case TourAct::Kind::cue: center.post(notifications::velmoraTourCue, beat.act->text); break;
    case TourAct::Kind::createDemoTask:
        if (acts_.createDemoTask) acts_.createDemoTask();
        break;
    case TourAct::Kind::completeDemoTask:
        if (acts_.completeDemoTask) acts_.completeDemoTask();
        break;
    }
}

void GuidedTours::mark(MainWindowSession::OnboardingMark mark) {
    if (session_) runInBackground(session_->markOnboarding(mark));
}

void GuidedTours::finishTour() {
    isTouring_ = false;
    if (const std::optional<SectionTour> walk = std::exchange(sectionTour_, std::nullopt)) {
        if (session_) runInBackground(session_->markHintSeen(walk->id));
    } else {
        mark(MainWindowSession::OnboardingMark::tourCompleted);
    }
    emit changed();
}

bool GuidedTours::showsWelcome() const {
    const std::optional<MainWindowSession::Onboarding> flags = session_ ? session_->onboarding() : std::nullopt;
    return flags && !flags->welcomeSeen && !welcomeDismissed_;
}

void GuidedTours::welcomeClosed() {
    if (welcomeDismissed_) return;
    welcomeDismissed_ = true;
    emit changed();
}

void GuidedTours::welcomeLater() {
    welcomeClosed();
    mark(MainWindowSession::OnboardingMark::welcomeSeen);
}

void GuidedTours::takeTour() {
    welcomeClosed();
    mark(MainWindowSession::OnboardingMark::welcomeSeen);
    // A moment between the sheet going and the tour coming; a cut-short wait still starts it.
    QPointer<GuidedTours> self(this);
    runInBackground([](QPointer<GuidedTours> self, Clock& clock) -> QCoro::Task<void> {
        try {
            co_await clock.sleepFor(std::chrono::milliseconds(tourDelayMs));
        } catch (...) {
        }
        if (self) self->setTouring(true);
    }(self, clock_));
}

bool GuidedTours::showsChecklist(bool hasCurrentWorkspace) const {
    const std::optional<MainWindowSession::Onboarding> flags = session_ ? session_->onboarding() : std::nullopt;
    return flags && !flags->checklistDismissed && hasCurrentWorkspace;
}

bool GuidedTours::tourDone() const {
    const std::optional<MainWindowSession::Onboarding> flags = session_ ? session_->onboarding() : std::nullopt;
    return flags && flags->tourCompleted;
}

void GuidedTours::dismissChecklist() { mark(MainWindowSession::OnboardingMark::checklistDismissed); }

}  // namespace velmora
