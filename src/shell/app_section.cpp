#include "shell/app_section.h"

#include <QHash>

#include "foundation/uuid_text.h"

namespace velmora {
using namespace Qt::StringLiterals;

AppSection AppSection::project(const QUuid& projectId) {
    AppSection section(Kind::project);
    section.projectId_ = projectId;
    return section;
}

std::optional<QUuid> AppSection::projectId() const {
    if (kind_ != Kind::project) return std::nullopt;
    return projectId_;
}

QString AppSection::title() const {
    switch (kind_) {
    case Kind::project: return u"Project"_s;
    case Kind::dashboard: return u"Dashboard"_s;
    case Kind::inbox: return u"Inbox"_s;
    case Kind::projects: return u"Projects"_s;
    case Kind::areas: return u"Areas"_s;
    case Kind::knowledge: return u"Knowledge"_s;
    case Kind::calendar: return u"Calendar"_s;
    case Kind::scheduling: return u"Scheduling"_s;
    case Kind::meetings: return u"Meetings"_s;
    case Kind::reports: return u"Reports"_s;
    case Kind::team: return u"Team"_s;
    case Kind::automations: return u"Automations"_s;
    case Kind::workspaceSettings: return u"Workspace"_s;
    case Kind::integrations: return u"Integrations"_s;
    case Kind::settings: return u"Settings"_s;
    case Kind::profile: return u"Profile"_s;
    }
    return {};
}

QString AppSection::icon() const {
    switch (kind_) {
    case Kind::project: return u"folder"_s;
    case Kind::dashboard: return u"square.grid.2x2"_s;
    case Kind::inbox: return u"tray"_s;
    case Kind::projects: return u"folder"_s;
    case Kind::areas: return u"square.3.layers.3d"_s;
    case Kind::knowledge: return u"book"_s;
    case Kind::calendar: return u"calendar"_s;
    case Kind::scheduling: return u"calendar.badge.clock"_s;
    case Kind::meetings: return u"video"_s;
    case Kind::reports: return u"chart.bar"_s;
    case Kind::team: return u"person.2"_s;
    case Kind::automations: return u"bolt"_s;
    case Kind::workspaceSettings: return u"building.2"_s;
    case Kind::integrations: return u"puzzlepiece.extension"_s;
    case Kind::settings: return u"gearshape"_s;
    case Kind::profile: return u"person.crop.circle"_s;
    }
    return {};
}

QString AppSection::id() const {
    if (kind_ == Kind::project) return u"project-"_s + uuidUpper(projectId_);
    return title();
}

const QList<AppSection>& AppSection::sidebarSections() {
    static const QList<AppSection> list{calendar, dashboard, inbox,   projects,    areas,  knowledge,
                                        scheduling, meetings, team, automations, reports};
    return list;
}

const QList<AppSection>& AppSection::workspaceSections() {
    static const QList<AppSection> list{settings};
    return list;
}

const QList<AppSection>& AppSection::allFixedSections() {
    static const QList<AppSection> list = [] {
        QList<AppSection> all = sidebarSections();
        all << workspaceSettings << integrations << settings << profile;
        return all;
    }();
    return list;
}

std::optional<AppSection> AppSection::fixedSectionTitled(const QString& title) {
    for (const AppSection& section : allFixedSections()) {
        if (section.title() == title) return section;
    }
    return std::nullopt;
}

size_t qHash(const AppSection& section, size_t seed) {
    if (section.isProject()) return qHashMulti(seed, 15, *section.projectId());
    return qHashMulti(seed, static_cast<int>(section.kind()) - 1);
}

std::optional<AppSection> sidebarHighlight(const AppSection& shown) {
    switch (shown.kind()) {
    case AppSection::Kind::project: return AppSection::projects;
    case AppSection::Kind::workspaceSettings:
    case AppSection::Kind::integrations: return AppSection::settings;
    case AppSection::Kind::profile: return std::nullopt;
    default: return shown;
    }
}

const QList<SectionShortcut>& sectionShortcuts() {
    static const QList<SectionShortcut> table{
        {u"c"_s, AppSection::calendar},    {u"d"_s, AppSection::dashboard}, {u"i"_s, AppSection::inbox},
        {u"p"_s, AppSection::projects},    {u"a"_s, AppSection::areas},     {u"k"_s, AppSection::knowledge},
        {u"s"_s, AppSection::scheduling},  {u"m"_s, AppSection::meetings},  {u"t"_s, AppSection::team},
        {u"z"_s, AppSection::automations}, {u"r"_s, AppSection::reports},   {u","_s, AppSection::settings},
    };
    return table;
}

std::optional<QString> sectionShortcutKey(const AppSection& section) {
    for (const SectionShortcut& shortcut : sectionShortcuts()) {
        if (shortcut.section == section) return shortcut.key;
    }
    return std::nullopt;
}

}  // namespace velmora
