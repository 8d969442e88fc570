#include <QIcon>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/async_runner.h"
#include "ui/opaque_sidebar.h"
#include "ui/popover.h"
#include "ui/sidebar_width_floor.h"
#include "ui/split_menu_button.h"
#include "ui/symbols.h"
#include "ui/theme.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(Symbols, EveryEntryResolvesToAnIconOrADrawing) {
    Theme::shared();  // sets the icon theme
    const QStringList names = Symbols::names();
    EXPECT_GE(names.size(), 160);
    for (const QString& top : {u"checkmark"_s, u"xmark"_s, u"sparkles"_s, u"plus"_s}) EXPECT_TRUE(names.contains(top));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString icon = Symbols::themeIconName(name);
        if (!icon.isEmpty()) EXPECT_TRUE(QIcon::hasThemeIcon(icon)) << icon.toStdString();
        const QImage image = Symbols::pixmap(name, 16, 2, Qt::red).toImage();
        ASSERT_FALSE(image.isNull());
        // Tinted: the most opaque pixel is the colour asked for.
        QColor strongest(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > strongest.alpha()) strongest = image.pixelColor(x, y);
        EXPECT_GT(strongest.alpha(), 0);
        EXPECT_EQ(strongest.rgb(), QColor(Qt::red).rgb());
    }
}

TEST(Symbols, AnUnknownNameDrawsNothingAndIsLoggedOnce) {
    static int warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg && message.contains(u"no symbol named"_s)) ++warnings;
    });
    EXPECT_TRUE(Symbols::pixmap(u"no.such.symbol"_s, 16, 1, Qt::black).isNull());
    EXPECT_TRUE(Symbols::pixmap(u"no.such.symbol"_s, 16, 1, Qt::black).isNull());
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 1);
}

TEST(SidebarWidthFloor, PushesBackOnlyBelowItsFloor) {
    struct Case {
        const char* name;
        double width;
        bool collapsed;
        std::optional<double> position;  // pane 240 wide
    };
    const std::vector<Case> cases{
        {"219.6 stays", 219.6, false, std::nullopt},
        {"219.4 returns to 240", 219.4, false, 240 + 240 - 219.4},
        {"collapsed stays collapsed", 100, true, std::nullopt},
        {"a hidden column changes nothing", 0, false, std::nullopt},
        {"wide enough", 260, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SidebarWidthFloor::correction(c.width, 240, c.collapsed, 220, 240), c.position);
    }
}

TEST(SidebarWidthFloor, MovesTheSplitterBackToTheIdealWidth) {
    QSplitter splitter;
    auto* sidebar = new QWidget;
    auto* content = new QWidget;
    splitter.addWidget(sidebar);
    splitter.addWidget(content);
    // The floor fills the sidebar's column, behind its content.
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* floor = new SidebarWidthFloor(220, 240);
    layout->addWidget(floor);
    splitter.resize(800, 400);
    splitter.show();
    test::drain();
    EXPECT_EQ(floor->splitView(), &splitter);

    splitter.setSizes({150, 650});
    test::drain();
    EXPECT_EQ(splitter.sizes().value(0), 240);

    splitter.setSizes({0, 800});  // collapsed
    test::drain();
    EXPECT_EQ(splitter.sizes().value(0), 0);

    // Outside any split view it watches nothing.
    QWidget plain;
    SidebarWidthFloor alone(220, 240, &plain);
    EXPECT_EQ(alone.splitView(), nullptr);
    OpaqueSidebar backdrop(Color::fixed(0xFFFFFF), &plain);
    EXPECT_FALSE(backdrop.isInSplitView());
    OpaqueSidebar inSplit(Color::fixed(0xFFFFFF), sidebar);
    EXPECT_TRUE(inSplit.isInSplitView());
}

TEST(Popover, KeptSemitransientStaysSoAndPlacesUnderItsAnchor) {
    QWidget window;
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(100, 50, 40, 20);
    window.resize(400, 300);
    Popover popover(anchor, Popover::Behaviour::transient);
    popover.keepSemitransient();
    EXPECT_EQ(popover.behaviour(), Popover::Behaviour::semitransient);
    popover.setBehaviour(Popover::Behaviour::transient);
    EXPECT_EQ(popover.behaviour(), Popover::Behaviour::semitransient);  // undone at once
    popover.setBehaviour(Popover::Behaviour::applicationDefined);
    EXPECT_EQ(popover.behaviour(), Popover::Behaviour::applicationDefined);  // left alone

    const QRect at = Popover::placement(QRect(100, 50, 40, 20), QSize(120, 80), QRect(0, 0, 1000, 1000), 2);
    EXPECT_NEAR(at.center().x(), 119, 1);
    EXPECT_EQ(at.top(), 72);
    EXPECT_EQ(Popover::placement(QRect(980, 50, 40, 20), QSize(120, 80), QRect(0, 0, 1000, 1000), 2).right(), 999);
}

TEST(SplitMenuButton, RowsCloseTheMenuBeforeTheirAction) {
    bool primaryRan = false;
    std::vector<bool> openWhenRun;
    SplitMenuButton* button = nullptr;
    QList<SplitMenuButton::Item> items{
        {QUuid::createUuid(), u"Task"_s, u"Something to do."_s, u"checkmark.square"_s, u"T"_s, [&] { openWhenRun.push_back(button->isOpen()); }},
    };
    QWidget window;
    button = new SplitMenuButton(u"Add"_s, u"plus"_s, ShellButtonStyle::Kind::outline, std::nullopt, u"Add a task"_s,
                                 [&] { primaryRan = true; }, items, &window);
    window.show();
    EXPECT_EQ(button->chevronPart()->accessibleName(), u"More ways to add"_s);
    EXPECT_EQ(button->mainPart()->toolTip(), u"Add a task"_s);
    QTest::mouseClick(button->mainPart(), Qt::LeftButton);
    EXPECT_TRUE(primaryRan);
    EXPECT_FALSE(button->isOpen());  // the main part never opens the menu
    QTest::mouseClick(button->chevronPart(), Qt::LeftButton);
    EXPECT_TRUE(button->isOpen());
    EXPECT_EQ(button->menu()->content()->width(), 304);
    button->activate(0);
    ASSERT_EQ(openWhenRun.size(), 1u);
    EXPECT_FALSE(openWhenRun[0]);
    EXPECT_FALSE(button->isOpen());
}

}  // namespace
}  // namespace velmora
