#include "shell/section_router.h"

#include <QPainter>

#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

enum class Needs { nothing, user, workspace, userThenWorkspace, project };

struct Row {
    Needs needs;
    QString placeholderTitle;
    QString placeholderIcon;
    bool workspaceIdentity;
};

Row rowFor(const AppSection& section) {
    using K = AppSection::Kind;
    switch (section.kind()) {
    case K::project: return {Needs::project, u"No project"_s, u"folder"_s, false};
    case K::dashboard: return {Needs::userThenWorkspace, u"Dashboard"_s, u"square.grid.2x2"_s, true};
    case K::inbox: return {Needs::userThenWorkspace, u"Inbox"_s, u"tray"_s, true};
    case K::projects: return {Needs::workspace, u"Projects"_s, u"folder"_s, true};
    case K::areas: return {Needs::workspace, u"Areas"_s, u"square.grid.2x2"_s, true};
    case K::knowledge: return {Needs::workspace, u"Knowledge"_s, u"book"_s, true};
    case K::calendar: return {Needs::userThenWorkspace, u"Calendar"_s, u"calendar"_s, true};
    case K::scheduling: return {Needs::userThenWorkspace, u"Scheduling"_s, u"link"_s, true};
    case K::meetings: return {Needs::workspace, u"Meetings"_s, u"video"_s, true};
    case K::reports: return {Needs::workspace, u"Reports"_s, u"chart.bar"_s, true};
    case K::team: return {Needs::workspace, u"Team"_s, u"person.2"_s, true};
    case K::automations: return {Needs::workspace, u"Automations"_s, u"bolt"_s, true};
    case K::workspaceSettings:
    case K::integrations:
    case K::settings: return {Needs::user, u"Settings"_s, u"gearshape"_s, false};
    case K::profile: return {Needs::nothing, QString(), QString(), false};
    }
    return {Needs::nothing, QString(), QString(), false};
}

}  // namespace

SectionRoute routeSection(const SectionRouterInputs& in) {
    const Row row = rowFor(in.section);
    SectionRoute route;
    route.section = in.section;
    route.userId = in.userId;
    route.workspaceId = in.workspaceId;
    bool met = true;
    switch (row.needs) {
    case Needs::nothing: break;
    case Needs::user: met = in.userId.has_value(); break;
    case Needs::workspace: met = in.workspaceId.has_value(); break;
    case Needs::userThenWorkspace: met = in.userId.has_value() && in.workspaceId.has_value(); break;
    case Needs::project: met = in.hasTaskList && in.hasSelectedProject; break;
    }
    if (!met) {
        route.outcome = SectionRoute::Outcome::placeholder;
        route.title = row.placeholderTitle;
        route.icon = row.placeholderIcon;
        return route;
    }
    route.outcome = SectionRoute::Outcome::screen;
    route.title = in.section.title();
    route.icon = in.section.icon();
    if (row.workspaceIdentity) route.identity = in.workspaceId;
    return route;
}

EmptyStateView::EmptyStateView(const QString& title, const QString& icon, QWidget* parent)
    : Themed<QWidget>(parent), title_(title), icon_(icon) {
    setObjectName(u"EmptyStateView"_s);
    setAccessibleName(title);
}

void EmptyStateView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    Symbols::paintCentered(p, QRectF(centre.x() - 30, centre.y() - 62, 60, 56), icon_, 40, ShellPalette::muted.resolve());
    p.setPen(ShellPalette::ink.resolve());
    drawTextInRect(p, QRectF(0, centre.y() + 2, width(), 28), Qt::AlignHCenter | Qt::AlignTop, ShellFont::title2, title_);
}

QWidget* buildSectionScreen(const SectionRoute& route, QWidget* parent) {
    return new EmptyStateView(route.title, route.icon, parent);
}

}  // namespace velmora
