#include <gtest/gtest.h>

#include <QSet>

#include "shell/app_section.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(AppSectionTest, FixedSectionsHaveTheirIdsIconsAndHashOrdinals) {
    struct Case {
        AppSection section;
        QString id;
        QString icon;
        int ordinal;
    };
    const QList<Case> cases{
        {AppSection::dashboard, u"Dashboard"_s, u"square.grid.2x2"_s, 0},
        {AppSection::inbox, u"Inbox"_s, u"tray"_s, 1},
        {AppSection::projects, u"Projects"_s, u"folder"_s, 2},
        {AppSection::areas, u"Areas"_s, u"square.3.layers.3d"_s, 3},
        {AppSection::knowledge, u"Knowledge"_s, u"book"_s, 4},
        {AppSection::calendar, u"Calendar"_s, u"calendar"_s, 5},
        {AppSection::scheduling, u"Scheduling"_s, u"calendar.badge.clock"_s, 6},
        {AppSection::meetings, u"Meetings"_s, u"video"_s, 7},
        {AppSection::reports, u"Reports"_s, u"chart.bar"_s, 8},
        {AppSection::team, u"Team"_s, u"person.2"_s, 9},
        {AppSection::automations, u"Automations"_s, u"bolt"_s, 10},
        {AppSection::workspaceSettings, u"Workspace"_s, u"building.2"_s, 11},
        {AppSection::integrations, u"Integrations"_s, u"puzzlepiece.extension"_s, 12},
        {AppSection::settings, u"Settings"_s, u"gearshape"_s, 13},
        {AppSection::profile, u"Profile"_s, u"person.crop.circle"_s, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.section.id(), c.id);
        EXPECT_EQ(c.section.title(), c.id);
        EXPECT_EQ(c.section.icon(), c.icon) << c.id.toStdString();
        EXPECT_EQ(qHash(c.section, 7), qHashMulti(7, c.ordinal)) << c.id.toStdString();
        EXPECT_EQ(AppSection::fixedSectionTitled(c.id), c.section);
    }
}

TEST(AppSectionTest, ProjectPagesCompareAndHashByTheirProject) {
    const QUuid a(u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s);
    const QUuid b(u"3f2504e0-4f89-41d3-9a0c-0305e82c3302"_s);
    EXPECT_EQ(AppSection::project(a), AppSection::project(a));
    EXPECT_NE(AppSection::project(a), AppSection::project(b));
    EXPECT_NE(AppSection::project(a), AppSection::projects);
    EXPECT_EQ(AppSection::project(a).id(), u"project-3F2504E0-4F89-41D3-9A0C-0305E82C3301"_s);
    EXPECT_EQ(AppSection::project(a).title(), u"Project"_s);
    EXPECT_EQ(AppSection::project(b).icon(), u"folder"_s);
    EXPECT_EQ(qHash(AppSection::project(a), 3), qHashMulti(3, 15, a));
    EXPECT_NE(qHash(AppSection::project(a)), qHash(AppSection::project(b)));
    // Stored titles find fixed sections only.
    EXPECT_EQ(AppSection::fixedSectionTitled(u"Project"_s), std::nullopt);
    EXPECT_EQ(AppSection::fixedSectionTitled(AppSection::project(a).id()), std::nullopt);
    EXPECT_EQ(AppSection::fixedSectionTitled(u"calendar"_s), std::nullopt);
}

TEST(AppSectionTest, TheThreeListsHoldTheirSectionsInOrder) {
    const QList<AppSection> sidebar{AppSection::calendar, AppSection::dashboard,  AppSection::inbox,   AppSection::projects,
                                    AppSection::areas,    AppSection::knowledge,  AppSection::scheduling, AppSection::meetings,
                                    AppSection::team,     AppSection::automations, AppSection::reports};
    EXPECT_EQ(AppSection::sidebarSections(), sidebar);
    EXPECT_EQ(AppSection::workspaceSections(), QList<AppSection>{AppSection::settings});
    QList<AppSection> all = sidebar;
    all << AppSection::workspaceSettings << AppSection::integrations << AppSection::settings << AppSection::profile;
    EXPECT_EQ(AppSection::allFixedSections(), all);
    EXPECT_EQ(QSet<AppSection>(all.cbegin(), all.cend()).size(), 15);
}

TEST(AppSectionTest, TheShownSectionLightsItsRow) {
    const QUuid id(u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s);
    const QList<std::pair<AppSection, std::optional<AppSection>>> cases{
        {AppSection::project(id), AppSection::projects},
        {AppSection::workspaceSettings, AppSection::settings},
        {AppSection::integrations, AppSection::settings},
        {AppSection::profile, std::nullopt},
        {AppSection::settings, AppSection::settings},
        {AppSection::meetings, AppSection::meetings},
    };
    for (const auto& [shown, lit] : cases) EXPECT_EQ(sidebarHighlight(shown), lit) << shown.id().toStdString();
}

TEST(AppSectionTest, SectionKeys) {
    EXPECT_EQ(sectionShortcutKey(AppSection::calendar), u"c"_s);
    EXPECT_EQ(sectionShortcutKey(AppSection::automations), u"z"_s);
    EXPECT_EQ(sectionShortcutKey(AppSection::settings), u","_s);
    EXPECT_EQ(sectionShortcutKey(AppSection::profile), std::nullopt);
    EXPECT_EQ(sectionShortcutKey(AppSection::workspaceSettings), std::nullopt);
}

}  // namespace
}  // namespace velmora
