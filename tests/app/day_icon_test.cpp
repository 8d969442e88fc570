#include "app/day_icon.h"
#include "ui/testing/snapshot.h"
#include "platform/system_events.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace std::chrono_literals;

struct Fixture {
    TestClock clock{QDateTime(QDate(2025, 3, 9), QTime(22, 0), Qt::UTC)};
    SystemEvents events;
    int iconsSet = 0;
    DayIcon icon{clock, [this](const QIcon& i) {
                     EXPECT_FALSE(i.isNull());
                     ++iconsSet;
                 },
                 QTimeZone::utc()};
};

TEST(DayIcon, DrawsOncePerDayAndRedrawsAtMidnightActivationAndWake) {
    Fixture f;
    f.icon.install(&f.events);
    EXPECT_EQ(f.icon.cachedDay(), 9);
    EXPECT_EQ(f.icon.renderCount(), 1);

    struct Step {
        const char* name;
        std::function<void(Fixture&)> act;
        int day;
        int renders;
        bool sets = true;
    };
    const std::vector<Step> steps{
        {"activation, same day", [](Fixture&) { emit qApp->applicationStateChanged(Qt::ApplicationActive); }, 9, 1},
        {"activation again", [](Fixture&) { emit qApp->applicationStateChanged(Qt::ApplicationActive); }, 9, 1},
        {"just before midnight", [](Fixture& f) { f.clock.advance(2h - 1min); }, 9, 1, false},
        {"past midnight", [](Fixture& f) { f.clock.advance(2min); }, 10, 2},
        {"the next midnight too", [](Fixture& f) { f.clock.advance(24h); }, 11, 3},
        {"wake on a later day", [](Fixture& f) {
             f.clock.set(QDateTime(QDate(2025, 3, 28), QTime(7, 0), Qt::UTC));
             emit f.events.didWake();
         }, 28, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = f.iconsSet;
        step.act(f);
        EXPECT_EQ(f.icon.cachedDay(), step.day);
        EXPECT_EQ(f.icon.renderCount(), step.renders);
        EXPECT_EQ(f.iconsSet > before, step.sets);  // set (and logged) each time, drawn only on a new day
    }
}

TEST(DayIcon, OneAndTwoDigitDaysDrawTheSameTile) {
    for (int day : {1, 9, 10, 31}) {
        SCOPED_TRACE(day);
        const QImage image = DayIcon::render(day, 256);
        ASSERT_FALSE(image.isNull());
        saveSnapshot(image, QStringLiteral("day-icon-%1").arg(day));
        EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);                     // outside the tile
        EXPECT_EQ(image.pixelColor(40, 128), QColor(250, 250, 247));      // the paper tile
        EXPECT_NE(DayIcon::render(day, 256), DayIcon::render(day % 9 + 2, 256));  // the mark shows the day
    }
}

}  // namespace
}  // namespace velmora
