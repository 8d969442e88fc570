#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

#include "ui/chip_menu.h"
#include "ui/dotted_paper.h"
#include "ui/flow_row.h"
#include "ui/key_hint.h"
#include "ui/labeled_field.h"
#include "ui/palette.h"
#include "ui/search_field.h"
#include "ui/segmented_choice.h"
#include "ui/shell_button.h"
#include "ui/testing/snapshot.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(FlowRow, WrapsLikeWordsInAParagraph) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        QList<QSizeF> items;
        double spacing, width;
        QSizeF size;
        QList<QPointF> placed;  // in bounds of the measured size at (0, 0)
    };
    const std::vector<Case> cases{
        {"three wrap after two", {{40, 20}, {40, 20}, {40, 20}}, 6, 100, {100, 46}, {{0, 0}, {46, 0}, {0, 26}}},
        {"one line when unbounded", {{40, 20}, {40, 20}, {40, 20}}, 6, inf, {132, 20}, {{0, 0}, {46, 0}, {92, 0}}},
        {"ending exactly at the width stays", {{47, 10}, {47, 10}}, 6, 100, {100, 10}, {{0, 0}, {53, 0}}},
        {"rows share their top", {{20, 20}, {20, 30}}, 4, 100, {100, 30}, {{0, 0}, {24, 0}}},
        {"a wide first child stays", {{150, 10}, {20, 10}}, 6, 100, {100, 26}, {{0, 0}, {0, 16}}},
        {"nothing", {}, 6, 100, {100, 0}, {}},
        {"nothing unbounded", {}, 6, inf, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlowRow::measure(c.items, c.spacing, c.width), c.size);
        if (c.width != inf) EXPECT_EQ(FlowRow::place(c.items, c.spacing, QRectF(0, 0, c.width, c.size.height())), c.placed);
    }
}

TEST(FlowRow, LaysOutWidgetsAtTheirIdealSize) {
    QWidget host;
    auto* flow = new FlowRow(6, &host);
    QList<QWidget*> children;
    for (int i = 0; i < 3; ++i) {
        auto* child = new QWidget(&host);
        child->setFixedSize(40, 20);
        flow->addWidget(child);
        children << child;
    }
    EXPECT_EQ(flow->heightForWidth(100), 46);
    flow->setGeometry(QRect(0, 0, 100, 46));
    EXPECT_EQ(children[2]->geometry(), QRect(0, 26, 40, 20));
}

TEST(DottedPaper, DotsSitStrictlyInsideTheArea) {
    struct Case {
        double length, spacing;
        int dots;
    };
    for (const Case c : std::vector<Case>{{100, 20, 5}, {50, 20, 2}, {10, 20, 0}, {11, 20, 1}, {100, 0, 0}}) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(DottedPaper::dotsAlong(c.length, c.spacing), c.dots);
    }
    DottedPaper paper(20, ShellPalette::hairline);
    EXPECT_TRUE(paper.testAttribute(Qt::WA_TransparentForMouseEvents));  // clicks reach what lies beneath
}

TEST(ShellButton, SizeClassesAndIconSquares) {
    struct Case {
        ControlSize size;
        bool iconOnly;
        QString title;
        QSize expected;  // width −1: padding rule checked instead
    };
    using CS = ControlSize;
    const std::vector<Case> cases{
        {CS::mini, true, QString(), {22, 22}},  {CS::small, true, QString(), {22, 22}}, {CS::regular, true, QString(), {28, 28}},
        {CS::large, true, QString(), {32, 32}}, {CS::extraLarge, true, QString(), {32, 32}},
    };
    for (const Case& c : cases) {
        ShellButton button(c.title, u"plus"_s, {ShellButtonStyle::Kind::primary, c.iconOnly});
        button.setControlSize(c.size);
        EXPECT_EQ(button.sizeHint(), c.expected) << int(c.size);
    }
    ShellButton small(u"Add"_s, QString(), {ShellButtonStyle::Kind::primary});
    small.setControlSize(CS::small);
    const ShellButtonMetrics& m = ShellButtonMetrics::forSize(CS::small);
    EXPECT_EQ(m.label, ShellFont::caption.weighted(FontWeight::semibold));
    EXPECT_EQ(small.sizeHint().width(), qCeil(ShellLabelStyle::width(u"Add"_s, QString(), m.label) + 2 * 8));
    EXPECT_EQ(small.sizeHint().height(), 22);
}

TEST(ShellButton, PressedBeatsHoverAndDisabledStillTracksHover) {
    using K = ShellButtonStyle::Kind;
    struct Case {
        K kind;
        bool hovered, pressed, enabled;
        Color fill, text;
        double opacity;
    };
    const std::vector<Case> cases{
        {K::primary, false, false, true, ShellPalette::ink, ShellPalette::paper, 1},
        {K::primary, true, false, true, ShellPalette::ink.opacity(0.88), ShellPalette::paper, 1},
        {K::primary, true, true, true, ShellPalette::ink.opacity(0.8), ShellPalette::paper, 1},
        {K::primary, true, false, false, ShellPalette::ink.opacity(0.88), ShellPalette::paper, 0.45},
        {K::outline, false, false, true, ShellPalette::surface, ShellPalette::ink, 1},
        {K::outline, false, true, true, ShellPalette::wash, ShellPalette::ink, 1},
        {K::ghost, false, false, true, ShellPalette::clear, ShellPalette::muted, 1},
        {K::ghost, true, false, true, ShellPalette::wash, ShellPalette::ink, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << c.hovered << c.pressed << c.enabled);
        const auto r = ShellButton::resolve({c.kind}, c.hovered, c.pressed, c.enabled);
        EXPECT_EQ(r.fill, c.fill);
        EXPECT_EQ(r.text, c.text);
        EXPECT_DOUBLE_EQ(r.opacity, c.opacity);
    }
    EXPECT_EQ((ShellButtonStyle{K::outline, false, ShellButtonStyle::Corners::leading}.radii()), CornerRadii::leading(8));
}

TEST(ShellButton, AGhostButtonIsClickableOverItsWholeRoundedArea) {
    ShellButton ghost(u"Later"_s, QString(), {ShellButtonStyle::Kind::ghost});
    ghost.resize(ghost.sizeHint());
    QSignalSpy clicked(&ghost, &QAbstractButton::clicked);
    QTest::mouseClick(&ghost, Qt::LeftButton, {}, QPoint(ghost.width() / 2, ghost.height() / 2));
    QTest::mouseClick(&ghost, Qt::LeftButton, {}, QPoint(1, 0));  // the rounded-off corner
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ShellButton, ARenderedButtonRecolorsWithTheAppearance) {
    ShellButton button(u"Go"_s, QString(), {ShellButtonStyle::Kind::primary});
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark, ColorScheme::light}) {
        const QImage image = renderSnapshot(button, {.size = QSize(80, 28), .scale = 2, .scheme = scheme});
        saveSnapshot(image, scheme == ColorScheme::dark ? u"shell-button-dark"_s : u"shell-button-light"_s);
        // A point of the fill beside the label.
        EXPECT_EQ(image.pixelColor(8, 28), ShellPalette::ink.resolve(scheme));
    }
}

TEST(KeyHint, CapsAndPadding) {
    struct Case {
        QString key;
        QString shown;
        double padding;
    };
    for (const Case& c : std::vector<Case>{{u"k"_s, u"K"_s, 0}, {u"esc"_s, u"ESC"_s, 4}, {u""_s, u""_s, 0}, {u"ß"_s, u"SS"_s, 0}}) {
        KeyHint hint(c.key);
        EXPECT_EQ(hint.shownText(), c.shown);
        EXPECT_DOUBLE_EQ(hint.horizontalPadding(), c.padding);  // counted before upper-casing
        EXPECT_GE(hint.sizeHint().width(), 17);
        EXPECT_GE(hint.sizeHint().height(), 17);
    }
    EXPECT_EQ(KeyHint(u""_s).sizeHint(), QSize(17, 17));
}

TEST(SegmentedChoice, ClickingAssignsEvenTheChosenValue) {
    SegmentedChoice choice({{u"a"_s, u"A"_s, std::nullopt}, {u"b"_s, u"B"_s, std::nullopt}, {u"c"_s, u"C"_s, u"calendar"_s}},
                           SegmentedChoice::Style::ink);
    choice.setSelection(u"b"_s);
    EXPECT_FALSE(choice.isOn(0));
    EXPECT_TRUE(choice.isOn(1));
    QSignalSpy assigned(&choice, &SegmentedChoice::selectionAssigned);
    QTest::mouseClick(choice.segment(2), Qt::LeftButton);
    QTest::mouseClick(choice.segment(1), Qt::LeftButton);
    ASSERT_EQ(assigned.count(), 2);
    EXPECT_EQ(assigned[0][0].toString(), u"c"_s);
    EXPECT_EQ(assigned[1][0].toString(), u"b"_s);  // written again though already chosen
    choice.setSelection(u"zzz"_s);
    EXPECT_FALSE(choice.isOn(0) || choice.isOn(1) || choice.isOn(2));
    EXPECT_DOUBLE_EQ(SegmentedChoice::Look::of(SegmentedChoice::Style::tabs).barInset, 3);
    EXPECT_TRUE(SegmentedChoice::Look::of(SegmentedChoice::Style::tabs).barBorder.isClear());
    EXPECT_DOUBLE_EQ(SegmentedChoice::Look::of(SegmentedChoice::Style::ink).barInset, 2);
    EXPECT_EQ(SegmentedChoice::Look::of(SegmentedChoice::Style::ink).onWeight, FontWeight::medium);
    EXPECT_EQ(SegmentedChoice::Look::of(SegmentedChoice::Style::tabs).onWeight, FontWeight::semibold);
}

TEST(SearchFields, TheClearButtonFollowsTheText) {
    FilterSearchField field(u"Filter"_s, 200);
    field.show();
    QSignalSpy edited(&field, &SearchField::textEdited);
    EXPECT_FALSE(field.clearButton()->isVisible());
    QTest::keyClick(field.lineEdit(), Qt::Key_A);
    EXPECT_TRUE(field.clearButton()->isVisible());
    EXPECT_EQ(field.clearButton()->toolTip(), u"Clear the search"_s);
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_EQ(field.text(), QString());
    EXPECT_FALSE(field.clearButton()->isVisible());
    ASSERT_EQ(edited.count(), 2);
    EXPECT_EQ(edited.last()[0].toString(), QString());
    EXPECT_EQ(field.width(), 200);

    PageSearchField page(u"Search"_s, 220);
    EXPECT_EQ(page.height(), 28);
    EXPECT_EQ(page.clearButton()->accessibleName(), u"Clear"_s);
}

TEST(ChipMenu, WidthRules) {
    ChipMenu content(u"Owner"_s, std::nullopt, false, std::nullopt, false, std::nullopt, {});
    ChipMenu fixed(u"Owner"_s, std::nullopt, false, 120.0, false, std::nullopt, {});
    ChipMenu expanding(u"Owner"_s, std::nullopt, false, std::nullopt, true, u"Pick"_s, {});
    EXPECT_LT(content.sizeHint().width(), 120);
    EXPECT_EQ(fixed.sizeHint().width(), 120);
    EXPECT_EQ(expanding.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(content.toolTip(), QString());
    EXPECT_EQ(expanding.toolTip(), u"Pick"_s);
}

TEST(LabeledField, TheHintIsOptional) {
    LabeledField plain(u"Name"_s, std::nullopt, new QLineEdit);
    EXPECT_EQ(plain.hint(), nullptr);
    LabeledField hinted(u"Name"_s, u"shown to the team"_s, new QLineEdit);
    ASSERT_NE(hinted.hint(), nullptr);
    EXPECT_EQ(hinted.hint()->color(), ShellPalette::muted);
}

}  // namespace
}  // namespace velmora
