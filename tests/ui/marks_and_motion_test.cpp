#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "support/async_runner.h"
#include "ui/calendar_marks.h"
#include "ui/done_signs.h"
#include "ui/modal_overlay.h"
#include "ui/palette.h"
#include "ui/testing/snapshot.h"
#include "ui/today_room_row.h"
#include "ui_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

TEST(CalendarMarks, RingWidthsShapesAndFaces) {
    EXPECT_NEAR(BlockStatusRing::ringWidth(11), 1.32, 1e-9);
    EXPECT_DOUBLE_EQ(BlockStatusRing::ringWidth(6), 1);
    EXPECT_DOUBLE_EQ(BlockStatusRing::ringWidth(20), 2.4);
    EXPECT_NEAR(20 * BlockStatusRing::reviewInset, 4.4, 1e-9);

    const QPainterPath half = halfDisc(QRectF(0, 0, 20, 20));
    EXPECT_TRUE(half.contains(QPointF(4, 10)));
    EXPECT_FALSE(half.contains(QPointF(16, 10)));

    EXPECT_TRUE(slotHatch(QRectF(0, 0, 0, 40)).isEmpty());
    // In a zone 16 wide the top arms are 8 long and meet in the middle.
    const auto bars16 = CalendarIdentity::cornerBars(QRectF(0, 0, 16, 40));
    EXPECT_DOUBLE_EQ(bars16[0].width(), 8);
    EXPECT_DOUBLE_EQ(bars16[2].left(), 8);
    EXPECT_DOUBLE_EQ(CalendarIdentity::cornerBars(QRectF(0, 0, 100, 40))[0].width(), 12);

    struct Case {
        QStringList initials;
        qint64 overflow;
        QStringList discs;
        QString label;
    };
    const std::vector<Case> cases{
        {{u"A"_s, u"B"_s}, 3, {u"A"_s, u"B"_s, u"+3"_s}, u"5 guests"_s},
        {{u"A"_s}, 0, {u"A"_s}, u"1 guest"_s},
        {{}, 4, {}, QString()},
    };
    for (const Case& c : cases) {
        const CalendarIdentity::Faces faces{c.initials, c.overflow};
        EXPECT_EQ(EventFaces::discTexts(faces), c.discs);
        if (!c.label.isEmpty()) EXPECT_EQ(EventFaces::accessibilityLabel(faces), c.label);
        EventFaces view(faces, Color::eventBlue(), 20);
        EXPECT_EQ(view.sizeHint().width(), c.discs.isEmpty() ? 0 : int(c.discs.size() * 20 - (c.discs.size() - 1) * 4));
    }
}

TEST(TodayRoomStrip, PlacesMinutesWithoutClipping) {
    const TodayRoomFlowStrip day{540, 1080, 600, {}, {}};
    struct Case {
        CoachPlan::Interval interval;
        QRectF rect;  // on a bar 540 wide and 10 high
    };
    const std::vector<Case> cases{
        {{600, 660}, QRectF(60, 0, 60, 10)},
        {{500, 1100}, QRectF(0, 0, 540, 10)},   // covers the whole bar
        {{400, 500}, QRectF(0, 0, 2, 10)},      // wholly before: a sliver at the left
        {{1100, 1200}, QRectF(540, 0, 2, 10)},  // wholly after: starts at the right edge
    };
    for (const Case& c : cases) EXPECT_EQ(TodayRoomStrip::intervalRect(c.interval, day, 540, 10), c.rect);
    const TodayRoomFlowStrip empty{600, 600, 600, {}, {}};
    EXPECT_EQ(TodayRoomStrip::intervalRect({600, 700}, empty, 300, 10), QRectF(0, 0, 2, 10));  // a span of one minute
    EXPECT_FALSE(TodayRoomStrip::showsNow({540, 1080, 540, {}, {}}));
    EXPECT_FALSE(TodayRoomStrip::showsNow({540, 1080, 1080, {}, {}}));
    EXPECT_TRUE(TodayRoomStrip::showsNow({540, 1080, 541, {}, {}}));
}

TEST(TodayRoomRow, LockedWinsOverTheNumberAndSelectionShowsTheShadow) {
    TodayRoomRow row({1, u"10:30"_s, u"Free"_s, u"BEST"_s, true, false});
    row.resize(300, 50);
    EXPECT_EQ(row.cardRect(), QRectF(0, 0, 297, 47));
    const QImage selected = renderSnapshot(row, {.size = QSize(300, 50), .background = false});
    // The hard shadow shows below the card's right part.
    EXPECT_EQ(selected.pixelColor(150, 48), solidShadowInk.resolve(ColorScheme::light));
    row.setContent({std::nullopt, u"Client call"_s, u"Locked"_s, std::nullopt, false, true});
    const QImage locked = renderSnapshot(row, {.size = QSize(300, 50), .background = false});
    EXPECT_EQ(locked.pixelColor(150, 48).alpha(), 0);
    EXPECT_LT(locked.pixelColor(150, 2).alpha(), 255);  // dimmed to 60 %
}

TEST(DoneArrivals, OnlyTasksThatJustArrivedAnimate) {
    const auto task = [](int n) {
        TaskItem t;
        t.id = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
        return t;
    };
    DoneArrivals arrivals;
    arrivals.note({{TaskStatus::review, {task(1)}}, {TaskStatus::done, {task(2)}}});
    EXPECT_FALSE(arrivals.consume(task(2).id));  // the first note only records

    arrivals.note({{TaskStatus::done, {task(1), task(2), task(3)}}});
    EXPECT_TRUE(arrivals.consume(task(1).id));   // review → done
    EXPECT_FALSE(arrivals.consume(task(1).id));  // once
    EXPECT_FALSE(arrivals.consume(task(2).id));  // already done
    EXPECT_FALSE(arrivals.consume(task(3).id));  // first seen in done

    arrivals.note({{TaskStatus::todo, {task(3)}}});
    arrivals.note({{TaskStatus::done, {task(3)}}});
    EXPECT_TRUE(arrivals.consume(task(3).id));  // done, back, done again

    // A task in two columns takes the later column's status.
    arrivals.note({{TaskStatus::todo, {task(4)}}});
    arrivals.note({{TaskStatus::done, {task(4)}}, {TaskStatus::todo, {task(4)}}});
    EXPECT_FALSE(arrivals.consume(task(4).id));
    EXPECT_EQ(arrivals.lastStatus().value(task(4).id), TaskStatus::todo);
}

TEST(DoneReveal, StagesOnTheClockOrJumpsWithReducedMotion) {
    test::MotionClock motion;
    DoneReveal reveal;
    reveal.play(true);
    for (int f = 0; f < 5; ++f) EXPECT_EQ(reveal.progress(DoneReveal::Flag(f)), 1.0);

    reveal.play(false);
    for (int f = 0; f < 5; ++f) EXPECT_EQ(reveal.progress(DoneReveal::Flag(f)), 0.0);
    motion.advance(16ms);  // the reset frame, then everything is under way
    motion.advance(200ms);
    EXPECT_GT(reveal.progress(DoneReveal::band), 0.5);
    EXPECT_EQ(reveal.progress(DoneReveal::strike), 0.0);  // waits 0.36 s
    EXPECT_EQ(reveal.progress(DoneReveal::check), 0.0);
    motion.advance(3s);
    for (int f = 0; f < 5; ++f) EXPECT_NEAR(reveal.progress(DoneReveal::Flag(f)), 1.0, 1e-3) << f;
}

TEST(DoneSigns, TheTickDrawsItsCheckLateAndErasesItAtOnce) {
    test::MotionClock motion;
    TaskTickMark tick(false, 20);
    tick.setDone(true);
    motion.advance(64ms);
    EXPECT_EQ(tick.checkProgress(), 0.0);  // 0.08 s of delay
    EXPECT_GT(tick.discProgress(), 0.0);
    motion.advance(400ms);
    EXPECT_DOUBLE_EQ(tick.checkProgress(), 1.0);
    tick.setDone(false);
    motion.advance(32ms);
    EXPECT_LT(tick.checkProgress(), 1.0);  // no delay going back

    struct Case {
        std::optional<QDateTime> completed;
        std::optional<QString> label;
    };
    const QTimeZone zone = QTimeZone::utc();
    const QDateTime now(QDate(2025, 3, 7), QTime(15, 0), zone);
    for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt},
                                          {QDateTime(QDate(2025, 3, 7), QTime(8, 0), zone), u"Today"_s},
                                          {QDateTime(QDate(2025, 3, 6), QTime(23, 0), zone), u"Yesterday"_s},
                                          {QDateTime(QDate(2025, 3, 4), QTime(9, 0), zone), u"Mar 4"_s}})
        EXPECT_EQ(TaskDoneCard::completionDayLabel(c.completed, now, zone, QLocale(QLocale::English)), c.label);

    const QPainterPath check = checkStroke(QRectF(0, 0, 24, 24));
    EXPECT_TRUE(trimmedPath(check, 0).isEmpty());
    EXPECT_NEAR(trimmedPath(check, 0.5).length(), check.length() / 2, 0.01);
    EXPECT_EQ(topDiagonalCut(QRectF(0, 0, 100, 40), 10, 6).boundingRect(), QRectF(0, 0, 100, 40));
}

TEST(DoneSigns, FinishAfterTickHoldsTheTickAroundTheAction) {
    test::MotionClock motion;
    bool ticking = true;
    bool ran = false;
    auto outcome = test::start(finishAfterTick([&](bool t) { ticking = t; },
                                               [&]() -> QCoro::Task<void> {
                                                   ran = true;
                                                   co_return;
                                               },
                                               motion.clock));
    motion.advance(699ms);
    EXPECT_FALSE(ran);
    motion.advance(1ms);
    EXPECT_TRUE(ran);
    motion.advance(3999ms);
    EXPECT_TRUE(ticking);
    motion.advance(1ms);
    EXPECT_FALSE(ticking);
    EXPECT_TRUE(outcome->done);
}

TEST(Motion, CurvesAndSprings) {
    EXPECT_DOUBLE_EQ(Curve::easeOut().value(0), 0);
    EXPECT_DOUBLE_EQ(Curve::easeOut().value(1), 1);
    EXPECT_GT(Curve::easeOut().value(0.5), 0.6);  // eases out: ahead at half time
    EXPECT_NEAR(Curve::bezier(0.25, 0.1, 0.25, 1).value(0.5), 0.8024, 0.002);  // the web's "ease"
    const Curve bouncy = Curve::spring(0.5, 0.6);
    double peak = 0;
    for (double t = 0; t < 1; t += 0.01) peak = std::max(peak, bouncy.value(t));
    EXPECT_GT(peak, 1.0);  // overshoots
    EXPECT_NEAR(bouncy.value(bouncy.springSettleTime().count() / 1000.0 + 0.2), 1.0, 1e-3);
    EXPECT_GT(Curve::spring(0.22, 1).springSettleTime(), 0ms);
    const Transition delayed = Transition::easeOut(100ms).delayed(50ms);
    EXPECT_EQ(delayed.progressAt(40ms), 0);
    EXPECT_EQ(delayed.progressAt(150ms), 1);
}

TEST(Motion, TheDriverTicksOnTheInjectedClockAndStopsWithItsOwner) {
    test::MotionClock motion;
    AnimationDriver& driver = AnimationDriver::shared();
    std::vector<double> frames;
    bool finished = false;
    auto owner = std::make_unique<QObject>();
    driver.start(Transition::linear(100ms), owner.get(), [&](double p) { frames.push_back(p); }, [&] { finished = true; });
    motion.advance(48ms);
    ASSERT_FALSE(frames.empty());
    EXPECT_NEAR(frames.back(), 0.48, 0.01);
    motion.advance(100ms);
    EXPECT_TRUE(finished);
    EXPECT_EQ(frames.back(), 1.0);

    frames.clear();
    driver.start(Transition::linear(100ms), owner.get(), [&](double p) { frames.push_back(p); });
    owner.reset();
    motion.advance(100ms);
    EXPECT_TRUE(frames.empty());

    driver.setReduceMotionOverride(true);
    bool jumped = false;
    driver.start(Transition::linear(10s), nullptr, [&](double p) { jumped = p == 1.0; });
    EXPECT_TRUE(jumped);  // at once, without a tick
    EXPECT_FALSE(driver.isActive(driver.startFrames(nullptr, [] {})));  // ambient motion stands still
}

TEST(ModalOverlay, FadesAsOneLayerAndAsksToBeDismissed) {
    test::MotionClock motion;
    QWidget host;
    host.resize(600, 400);
    host.show();
    ModalOverlay overlay(&host);
    auto* content = new QWidget;
    content->setFixedSize(200, 100);
    overlay.setContent(content);
    QSignalSpy dismiss(&overlay, &ModalOverlay::dismissRequested);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(overlay.claimsEscape());

    overlay.setPresented(true);
    motion.advance(64ms);
    EXPECT_GT(overlay.layerOpacity(), 0.0);
    EXPECT_LT(overlay.layerOpacity(), 1.0);
    motion.advance(200ms);
    EXPECT_EQ(overlay.layerOpacity(), 1.0);
    // The card keeps 28 from the edges and is centred.
    EXPECT_EQ(overlay.cardGeometry().center(), QRect(0, 0, 600, 400).center());

    QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(10, 10));  // the dim
    EXPECT_EQ(dismiss.count(), 1);
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(10, 10));  // the card's own content
    EXPECT_EQ(dismiss.count(), 1);

    EXPECT_TRUE(overlay.claimsEscape());
    QApplication::setActiveWindow(&host);
    QTest::keyClick(&host, Qt::Key_Escape);
    EXPECT_EQ(dismiss.count(), 2);
    setEscapeBelongsAbove(&host, true);
    EXPECT_FALSE(overlay.claimsEscape());
    QTest::keyClick(&host, Qt::Key_Escape);
    EXPECT_EQ(dismiss.count(), 2);  // a layer above owns it
    setEscapeBelongsAbove(&host, false);
    EXPECT_TRUE(overlay.claimsEscape());

    overlay.setPresented(false);
    EXPECT_TRUE(overlay.isVisible());  // still fading
    motion.advance(200ms);
    EXPECT_FALSE(overlay.isVisible());
}

}  // namespace
}  // namespace velmora
