#include "app/window_sizing.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velmora;

TEST(WindowSizing, DefaultFrameIsCentredAndCapped) {
    struct Case {
        std::optional<QRectF> room;
        QRectF expected;
    };
    const Case cases[] = {
        {QRectF(0, 25, 1440, 875), QRectF(57.6, 60, 1324.8, 805)},
        {QRectF(0, 0, 2560, 1415), QRectF(380, 132.5, 1800, 1150)},
        {std::nullopt, QRectF(72, 46, 1656, 1058)},
    };
    for (const Case& c : cases) {
        const QRectF got = defaultFrame(c.room);
        EXPECT_NEAR(got.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(got.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(got.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(got.height(), c.expected.height(), 1e-9);
    }
}

TEST(WindowSizing, FloorFitsTheRoom) {
    EXPECT_EQ(floorSize(QRectF(0, 0, 1280, 775), 28), QSizeF(1100, 720));
    EXPECT_EQ(floorSize(QRectF(0, 0, 1024, 743), 28), QSizeF(1024, 715));
    EXPECT_EQ(floorSize(QRectF(0, 0, 1024, 700), 0), QSizeF(1024, 700));
    EXPECT_EQ(floorSize(QRectF(0, 0, 800, 20), 28), QSizeF(800, 0));
}

TEST(WindowSizing, FittedFrameShrinksAndSlidesInside) {
    const QRectF room(0, 0, 1280, 775);
    struct Case {
        QRectF frame, expected;
    };
    const Case cases[] = {
        {QRectF(50, -225, 1400, 900), QRectF(0, 0, 1280, 775)},  // too big and above the top
        {QRectF(1000, 75, 800, 600), QRectF(480, 75, 800, 600)},   // slides left, keeps its top
        {QRectF(100, 500, 800, 600), QRectF(100, 175, 800, 600)},  // slides up from below
        {QRectF(100, 100, 800, 600), QRectF(100, 100, 800, 600)},  // already inside
    };
    for (const Case& c : cases) EXPECT_EQ(fittedFrame(c.frame, room), c.expected);
}

TEST(WindowSizing, WatcherReportsFloorOnChangeAndFitsTheWindow) {
    QWidget window;
    window.setGeometry(1000, 75, 800, 600);
    QList<QSizeF> floors;
    WindowFitsScreen watcher(&window, [&](QSizeF f) { floors.append(f); });
    watcher.checkAgainst(QRectF(0, 0, 1280, 775), QStringLiteral("A"), false);
    watcher.checkAgainst(QRectF(0, 0, 1280, 775), QStringLiteral("A"), true);  // nothing changed
    QCoreApplication::processEvents();
    EXPECT_EQ(floors.size(), 1);
    EXPECT_EQ(window.geometry().x(), 480);

    window.showFullScreen();
    watcher.checkAgainst(QRectF(0, 0, 1024, 600), QStringLiteral("B"), true);
    EXPECT_EQ(floors.size(), 1);  // full screen: neither floor nor frame is touched
}
