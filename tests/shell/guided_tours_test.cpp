#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "shell/guided_tours.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"
#include "window_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using Mark = MainWindowSession::OnboardingMark;

TourBeat beat(const QString& id, const AppSection& section, std::optional<TourAct> act = std::nullopt) {
    return TourBeat{id, section, id + u" title"_s, id + u" text"_s, id, std::move(act)};
}

SectionTour walk() {
    return SectionTour{u"tour:projects"_s, u"Walk me through Projects"_s, u"Projects"_s,
                       {beat(u"a"_s, AppSection::projects), beat(u"b"_s, AppSection::projects)}};
}

struct GuidedToursTest : ::testing::Test {
    TestClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC)};
    test::FakeWindowSession session;
    int creates = 0;
    int completes = 0;
    GuidedTours tours{session, clock,
                      {.createDemoTask = [this] { ++creates; }, .completeDemoTask = [this] { ++completes; }}};
    // What the tours posted, in order: "section:<title>" and "cue:<text>".
    QStringList posted;

    void SetUp() override {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.observe(notifications::velmoraGoToSection, &tours, [this](const Notification& n) {
            posted << u"section:"_s + n.object.value<AppSection>().title();
        });
        center.observe(notifications::velmoraTourCue, &tours,
                       [this](const Notification& n) { posted << u"cue:"_s + n.object.toString(); });
    }
};

TEST_F(GuidedToursTest, StartingAndEndingFollowTheStateTable) {
    // Anything but a section tour changes nothing.
    tours.startSectionTour(u"tour:projects"_s);
    EXPECT_FALSE(tours.isTouring());

    // A section tour while idle; another one while it runs is ignored.
    tours.startSectionTour(QVariant::fromValue(walk()));
    EXPECT_TRUE(tours.isTouring());
    EXPECT_EQ(tours.heading(), u"Projects"_s);
    EXPECT_EQ(tours.beats().size(), 2);
    SectionTour other = walk();
    other.id = u"tour:templates"_s;
    tours.startSectionTour(QVariant::fromValue(other));
    EXPECT_EQ(tours.sectionTour()->id, u"tour:projects"_s);

    // The main tour replaces it, and its end marks the tour completed, not the walk's hint.
    tours.startMainTour();
    EXPECT_FALSE(tours.sectionTour());
    EXPECT_EQ(tours.beats(), TourBeat::appTour());
    tours.finishTour();
    test::drain();
    EXPECT_FALSE(tours.isTouring());
    EXPECT_EQ(session.marks, QList<Mark>{Mark::tourCompleted});
    EXPECT_TRUE(session.hints.isEmpty());

    // A walk's end marks its hint seen and clears it.
    tours.startSectionTour(QVariant::fromValue(walk()));
    tours.finishTour();
    test::drain();
    EXPECT_FALSE(tours.sectionTour());
    EXPECT_EQ(session.hints, QStringList{u"tour:projects"_s});
    EXPECT_EQ(session.marks.size(), 1);
}

TEST_F(GuidedToursTest, EnteringABeatShowsItsSectionBeforeItsAct) {
    tours.enterTourBeat(beat(u"inbox"_s, AppSection::inbox, TourAct::cue(u"inbox.triage"_s)));
    EXPECT_EQ(posted, (QStringList{u"section:Inbox"_s, u"cue:inbox.triage"_s}));
    tours.enterTourBeat(beat(u"make"_s, AppSection::calendar, TourAct::createDemoTask()));
    tours.enterTourBeat(beat(u"done"_s, AppSection::calendar, TourAct::completeDemoTask()));
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(posted.mid(2), (QStringList{u"section:Calendar"_s, u"section:Calendar"_s}));
}

TEST_F(GuidedToursTest, ThePanelStepsThroughTheBeatsAndFinishesOnTheLast) {
    tours.startSectionTour(QVariant::fromValue(walk()));
    tours.panelShown();
    EXPECT_EQ(tours.tourIndex(), 0);
    EXPECT_EQ(tours.currentBeat()->id, u"a"_s);
    tours.back();  // not below the first
    EXPECT_EQ(tours.tourIndex(), 0);
    tours.next();
    EXPECT_EQ(tours.currentBeat()->id, u"b"_s);
    EXPECT_EQ(posted, (QStringList{u"section:Projects"_s, u"section:Projects"_s}));
    tours.next();
    EXPECT_FALSE(tours.isTouring());
    // The index survives the end; a main tour's panel starts it from the first beat again.
    EXPECT_EQ(tours.tourIndex(), 1);
    tours.startMainTour();
    tours.panelShown();
    EXPECT_EQ(tours.tourIndex(), 0);
    EXPECT_EQ(tours.currentBeat()->id, u"calendar.rail"_s);
}

TEST_F(GuidedToursTest, AnIndexOutsideTheBeatsShowsNoBeat) {
    tours.startSectionTour(QVariant::fromValue(walk()));
    tours.next();
    tours.startMainTour();  // the index stays at 1 until the panel shows
    EXPECT_TRUE(tours.currentBeat());
    SectionTour empty = walk();
    empty.beats.clear();
    tours.finishTour();
    tours.startSectionTour(QVariant::fromValue(empty));
    EXPECT_TRUE(tours.isTouring());
    EXPECT_FALSE(tours.currentBeat());
}

TEST_F(GuidedToursTest, TheWelcomeSheetFollowsTheProfileAndThisWindow) {
    EXPECT_FALSE(tours.showsWelcome());  // no profile loaded
    session.flags = MainWindowSession::Onboarding{};
    EXPECT_TRUE(tours.showsWelcome());

    // Closed by the system: hidden here, nothing written.
    tours.welcomeClosed();
    test::drain();
    EXPECT_FALSE(tours.showsWelcome());
    EXPECT_TRUE(session.marks.isEmpty());

    // Later: marked seen, no tour.
    GuidedTours later(session, clock, {});
    session.flags = MainWindowSession::Onboarding{};
    later.welcomeLater();
    test::drain();
    EXPECT_EQ(session.marks, QList<Mark>{Mark::welcomeSeen});
    EXPECT_FALSE(later.isTouring());
    EXPECT_FALSE(later.showsWelcome());
}

TEST_F(GuidedToursTest, TakingTheTourStartsItAQuarterSecondAfterTheSheetCloses) {
    session.flags = MainWindowSession::Onboarding{};
    tours.takeTour();
    test::drain();
    EXPECT_FALSE(tours.showsWelcome());
    EXPECT_EQ(session.marks, QList<Mark>{Mark::welcomeSeen});
    EXPECT_FALSE(tours.isTouring());
    clock.advance(std::chrono::milliseconds(249));
    test::drain();
    EXPECT_FALSE(tours.isTouring());
    clock.advance(std::chrono::milliseconds(1));
    test::drain();
    EXPECT_TRUE(tours.isTouring());
    EXPECT_FALSE(tours.sectionTour());
}

TEST_F(GuidedToursTest, TheChecklistNeedsAProfileThatKeepsItAndAWorkspace) {
    EXPECT_FALSE(tours.showsChecklist(true));
    session.flags = MainWindowSession::Onboarding{};
    EXPECT_FALSE(tours.showsChecklist(false));
    EXPECT_TRUE(tours.showsChecklist(true));
    EXPECT_FALSE(tours.tourDone());
    tours.dismissChecklist();
    test::drain();
    EXPECT_EQ(session.marks, QList<Mark>{Mark::checklistDismissed});
    EXPECT_FALSE(tours.showsChecklist(true));
}

TEST(TourBeats, TheAppTourMakesAndFinishesTheDemoTaskOnTheCalendar) {
    const QList<TourBeat>& beats = TourBeat::appTour();
    ASSERT_EQ(beats.size(), 29);
    EXPECT_EQ(beats[3].act, TourAct::createDemoTask());
    EXPECT_EQ(beats[5].act, TourAct::completeDemoTask());
    EXPECT_EQ(beats[3].section, AppSection::calendar);
    EXPECT_EQ(beats[8].act, TourAct::cue(u"inbox.triage"_s));
    EXPECT_EQ(beats[28].title, u"Where the hours went"_s);
}

}  // namespace
}  // namespace velmora
