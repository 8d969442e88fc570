#include <QPainter>
#include <gtest/gtest.h>

#include "ui/brand_artwork.h"
#include "ui/file_kind_icon.h"
#include "ui/logo.h"
#include "ui/palette.h"
#include "ui/testing/snapshot.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QString golden(const QString& name) { return QStringLiteral(VELMORA_GOLDEN_DIR) + u'/' + name + u".png"_s; }

QImage draw(int side, const std::function<void(QPainter&)>& paint) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return image;
}

TEST(DayPage, DigitBoxesAreCentredByTheirCount) {
    struct Case {
        int digits;
        double scale, advance, left, top;
    };
    for (const Case c : std::vector<Case>{{1, 0.38, 16.0, 16.4, 13.36}, {2, 0.3, 12.8, 11.6, 15.6}}) {
        const DigitPlacement at = dayNumberPlacement(c.digits);
        EXPECT_DOUBLE_EQ(at.scale, c.scale);
        EXPECT_NEAR(at.advance, c.advance, 1e-9);
        EXPECT_NEAR(at.left, c.left, 1e-9);
        EXPECT_NEAR(at.top, c.top, 1e-9);
    }
    // Day 28: the boxes start at 11.6 and 24.4 and span 15.6 to 32.4.
    const DigitPlacement two = dayNumberPlacement(2);
    EXPECT_NEAR(two.left + two.advance, 24.4, 1e-9);
    EXPECT_NEAR(two.top + 56 * two.scale, 32.4, 1e-9);
    EXPECT_TRUE(digitGlyphPath(10).isEmpty());
    EXPECT_TRUE(digitGlyphPath(-1).isEmpty());
    for (int d = 0; d <= 9; ++d) EXPECT_FALSE(digitGlyphPath(d).isEmpty()) << d;
}

TEST(DayPage, EyesGoInTheLoopsAndSignsAreDropped) {
    // Paper eyes sit where the glyph table puts them: the lower loop of an 8, the upper of a 9.
    const auto eyeAt = [](int day, QPointF glyphPoint) {
        const QImage image = draw(480, [&](QPainter& p) {
            p.scale(10, 10);
            drawDayNumber(day, p);
        });
        const DigitPlacement at = dayNumberPlacement(QString::number(std::abs(day)).size());
        const QPointF unit(at.left + glyphPoint.x() * at.scale, at.top + glyphPoint.y() * at.scale);
        return image.pixelColor((unit * 10).toPoint());
    };
    EXPECT_EQ(eyeAt(8, {16.5, 38}), markPaper());
    EXPECT_EQ(eyeAt(9, {16, 20.5}), markPaper());
    EXPECT_EQ(eyeAt(-8, {16.5, 38}), markPaper());
    const QImage none = draw(48, [](QPainter& p) { drawDayNumber(7, p); });
    const QImage negative = draw(48, [](QPainter& p) { drawDayNumber(-7, p); });
    EXPECT_EQ(none, negative);
}

TEST(Artwork, GoldensOfTheDrawnMarks) {
    struct Case {
        QString name;
        std::function<void(QPainter&)> paint;
    };
    const std::vector<Case> cases{
        {u"brand-mark-light"_s, [](QPainter& p) { LogoMark::paint(p, 120, false); }},
        {u"brand-mark-dark"_s, [](QPainter& p) { LogoMark::paint(p, 120, true); }},
        {u"day-page-7"_s, [](QPainter& p) { p.scale(2.5, 2.5); drawDayPageMark(7, p); }},
        {u"day-page-28"_s, [](QPainter& p) { p.scale(2.5, 2.5); drawDayPageMark(28, p); }},
        {u"day-page-10"_s, [](QPainter& p) { p.scale(2.5, 2.5); drawDayPageMark(10, p); }},
        {u"file-kinds"_s, [](QPainter& p) {
             int i = 0;
             for (auto kind : {TaskFiles::Kind::pdf, TaskFiles::Kind::image, TaskFiles::Kind::sheet, TaskFiles::Kind::doc,
                               TaskFiles::Kind::video, TaskFiles::Kind::audio, TaskFiles::Kind::file, TaskFiles::Kind::link}) {
                 FileKindIcon::paint(p, QRectF((i % 4) * 30, (i / 4) * 60, 28, 32), kind);
                 ++i;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QImage image = draw(120, c.paint);
        saveSnapshot(image, c.name);
        EXPECT_TRUE(matchesGolden(image, golden(c.name)));
    }
}

TEST(FileKindIcon, ScalesFromAGridOfTwentyEightUnits) {
    EXPECT_DOUBLE_EQ(FileKindIcon::strokeWidth(28), 1);
    EXPECT_DOUBLE_EQ(FileKindIcon::strokeWidth(14), 1);  // never thinner than a point
    EXPECT_DOUBLE_EQ(FileKindIcon::strokeWidth(56), 2);
    EXPECT_DOUBLE_EQ(FileKindIcon::labelSize(TaskFiles::Kind::pdf, 28), 6.6);
    EXPECT_DOUBLE_EQ(FileKindIcon::labelSize(TaskFiles::Kind::file, 28), 5.6);
    EXPECT_EQ(FileKindIcon::slotSize(28), QSizeF(28, 32));
    const QRectF page = FileKindIcon::pagePath(1).boundingRect();
    EXPECT_DOUBLE_EQ(page.left(), 3.5);
    EXPECT_DOUBLE_EQ(page.right(), 24.5);
    EXPECT_EQ(FileKindIcon::label(TaskFiles::Kind::sheet), u"XLS"_s);
    EXPECT_EQ(FileKindIcon::tabColor(TaskFiles::Kind::pdf).resolve(ColorScheme::dark), QColor(0xC4, 0x33, 0x28));
}

TEST(Logo, VariantFollowsInversionAndAppearance) {
    LogoMark plain(40, false);
    LogoMark inverted(40, true);
    {
        ScopedAppearance light(ColorScheme::light);
        EXPECT_FALSE(plain.drawsForDarkBackground());
        EXPECT_TRUE(inverted.drawsForDarkBackground());
    }
    {
        ScopedAppearance dark(ColorScheme::dark);
        EXPECT_TRUE(plain.drawsForDarkBackground());
    }
    EXPECT_EQ(plain.size(), QSize(40, 40));
    const TextStyle name = LogoLockup::nameStyle(40);
    EXPECT_DOUBLE_EQ(name.size, 24.8);
    EXPECT_NEAR(name.tracking, -0.744, 1e-9);
    EXPECT_DOUBLE_EQ(LogoLockup::spacing(40), 8.8);
    LogoLockup lockup(30, true);
    EXPECT_EQ(lockup.accessibleName(), u"Velmora"_s);
    EXPECT_EQ(lockup.name()->color(), ShellPalette::paperFixed);
}

}  // namespace
}  // namespace velmora
