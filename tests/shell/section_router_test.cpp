#include <gtest/gtest.h>

#include "shell/section_router.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid user(u"00000000-0000-4000-8000-000000000001"_s);
const QUuid workspace(u"00000000-0000-4000-8000-000000000002"_s);
const QUuid project(u"00000000-0000-4000-8000-000000000003"_s);

struct Expect {
    bool screen;
    QString title;
    QString icon;
};

// Each section under: signed out with a workspace, signed in without one, signed in with one.
TEST(SectionRouterTest, ChecksInOrderAndTheirPlaceholders) {
    struct Case {
        AppSection section;
        Expect signedOut, noWorkspace, both;
    };
    const Expect settings{false, u"Settings"_s, u"gearshape"_s};
    const QList<Case> cases{
        {AppSection::dashboard, {false, u"Dashboard"_s, u"square.grid.2x2"_s}, {false, u"Dashboard"_s, u"square.grid.2x2"_s},
         {true, u"Dashboard"_s, u"square.grid.2x2"_s}},
        {AppSection::inbox, {false, u"Inbox"_s, u"tray"_s}, {false, u"Inbox"_s, u"tray"_s}, {true, u"Inbox"_s, u"tray"_s}},
        {AppSection::calendar, {false, u"Calendar"_s, u"calendar"_s}, {false, u"Calendar"_s, u"calendar"_s},
         {true, u"Calendar"_s, u"calendar"_s}},
        {AppSection::scheduling, {false, u"Scheduling"_s, u"link"_s}, {false, u"Scheduling"_s, u"link"_s},
         {true, u"Scheduling"_s, u"calendar.badge.clock"_s}},
        {AppSection::projects, {true, u"Projects"_s, u"folder"_s}, {false, u"Projects"_s, u"folder"_s},
         {true, u"Projects"_s, u"folder"_s}},
        {AppSection::areas, {true, u"Areas"_s, u"square.3.layers.3d"_s}, {false, u"Areas"_s, u"square.grid.2x2"_s},
         {true, u"Areas"_s, u"square.3.layers.3d"_s}},
        {AppSection::knowledge, {true, u"Knowledge"_s, u"book"_s}, {false, u"Knowledge"_s, u"book"_s},
         {true, u"Knowledge"_s, u"book"_s}},
        {AppSection::meetings, {true, u"Meetings"_s, u"video"_s}, {false, u"Meetings"_s, u"video"_s},
         {true, u"Meetings"_s, u"video"_s}},
        {AppSection::reports, {true, u"Reports"_s, u"chart.bar"_s}, {false, u"Reports"_s, u"chart.bar"_s},
         {true, u"Reports"_s, u"chart.bar"_s}},
        {AppSection::team, {true, u"Team"_s, u"person.2"_s}, {false, u"Team"_s, u"person.2"_s}, {true, u"Team"_s, u"person.2"_s}},
        {AppSection::automations, {true, u"Automations"_s, u"bolt"_s}, {false, u"Automations"_s, u"bolt"_s},
         {true, u"Automations"_s, u"bolt"_s}},
        {AppSection::workspaceSettings, settings, {true, u"Workspace"_s, u"building.2"_s}, {true, u"Workspace"_s, u"building.2"_s}},
        {AppSection::integrations, settings, {true, u"Integrations"_s, u"puzzlepiece.extension"_s},
         {true, u"Integrations"_s, u"puzzlepiece.extension"_s}},
        {AppSection::settings, settings, {true, u"Settings"_s, u"gearshape"_s}, {true, u"Settings"_s, u"gearshape"_s}},
        {AppSection::profile, {true, u"Profile"_s, u"person.crop.circle"_s}, {true, u"Profile"_s, u"person.crop.circle"_s},
         {true, u"Profile"_s, u"person.crop.circle"_s}},
    };
    for (const Case& c : cases) {
        const std::pair<SectionRouterInputs, Expect> runs[] = {
            {{.section = c.section, .userId = std::nullopt, .workspaceId = workspace}, c.signedOut},
            {{.section = c.section, .userId = user, .workspaceId = std::nullopt}, c.noWorkspace},
            {{.section = c.section, .userId = user, .workspaceId = workspace}, c.both},
        };
        for (const auto& [inputs, expected] : runs) {
            const SectionRoute route = routeSection(inputs);
            SCOPED_TRACE(c.section.id().toStdString());
            EXPECT_EQ(route.outcome == SectionRoute::Outcome::screen, expected.screen);
            EXPECT_EQ(route.title, expected.title);
            EXPECT_EQ(route.icon, expected.icon);
        }
    }
}

TEST(SectionRouterTest, WorkspaceScreensTakeTheWorkspaceAsIdentity) {
    EXPECT_EQ(routeSection({.section = AppSection::meetings, .userId = user, .workspaceId = workspace}).identity, workspace);
    EXPECT_EQ(routeSection({.section = AppSection::settings, .userId = user, .workspaceId = workspace}).identity, std::nullopt);
    EXPECT_EQ(routeSection({.section = AppSection::profile}).identity, std::nullopt);
    // Another workspace is another screen; the same one is the same.
    const QUuid other(u"00000000-0000-4000-8000-000000000009"_s);
    EXPECT_NE(routeSection({.section = AppSection::team, .userId = user, .workspaceId = workspace}),
              routeSection({.section = AppSection::team, .userId = user, .workspaceId = other}));
    EXPECT_EQ(routeSection({.section = AppSection::team, .userId = user, .workspaceId = workspace}),
              routeSection({.section = AppSection::team, .userId = user, .workspaceId = workspace}));
}

TEST(SectionRouterTest, AProjectPageNeedsItsListThenTheProject) {
    const AppSection page = AppSection::project(project);
    const auto route = [&](bool list, bool found) {
        return routeSection({.section = page, .userId = user, .workspaceId = workspace, .hasTaskList = list,
                             .hasSelectedProject = found});
    };
    for (const auto& [list, found] : {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
        EXPECT_EQ(route(list, found).outcome, SectionRoute::Outcome::placeholder);
        EXPECT_EQ(route(list, found).title, u"No project"_s);
        EXPECT_EQ(route(list, found).icon, u"folder"_s);
    }
    EXPECT_EQ(route(true, true).outcome, SectionRoute::Outcome::screen);
    EXPECT_EQ(route(true, true).title, u"Project"_s);
}

}  // namespace
}  // namespace velmora
