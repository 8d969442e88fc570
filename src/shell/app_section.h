#pragma once
// The main window's sections: fifteen fixed ones and the page of one project. A section is a
// plain value (compared, hashed, carried as a notification's object, stored by its title).
//
//   post(notifications::velmoraGoToSection, QVariant::fromValue(AppSection::settings));
//   AppSection::project(projectId).id()  // "project-3F2504E0-4F89-41D3-9A0C-0305E82C3301"
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

class AppSection {
public:
    // In declaration order; `project` carries the project's id.
    enum class Kind {
        project,
        dashboard,
        inbox,
        projects,
        areas,
        knowledge,
        calendar,
        scheduling,
        meetings,
        reports,
        team,
        automations,
        workspaceSettings,
        integrations,
        settings,
        profile
    };

    constexpr AppSection() = default;
    constexpr explicit AppSection(Kind kind) : kind_(kind) {}
    static AppSection project(const QUuid& projectId);

    static const AppSection dashboard, inbox, projects, areas, knowledge, calendar, scheduling, meetings, reports, team,
        automations, workspaceSettings, integrations, settings, profile;

    Kind kind() const { return kind_; }
    bool isProject() const { return kind_ == Kind::project; }
    // The project of a project page; none for every other section.
    std::optional<QUuid> projectId() const;

    QString title() const;
    QString icon() const;
    // The title, or "project-" and the upper-case id for a project page.
    QString id() const;

    // The sidebar's main list (eleven), its workspace group (Settings) and every fixed section
    // (fifteen, no project page), each built once.
    static const QList<AppSection>& sidebarSections();
    static const QList<AppSection>& workspaceSections();
    static const QList<AppSection>& allFixedSections();
    // The fixed section whose title is exactly `title`; none for anything else ("Project" too).
    static std::optional<AppSection> fixedSectionTitled(const QString& title);

    friend bool operator==(const AppSection& a, const AppSection& b) {
        return a.kind_ == b.kind_ && (a.kind_ != Kind::project || a.projectId_ == b.projectId_);
    }

private:
    Kind kind_ = Kind::calendar;
    QUuid projectId_;
};

// The case's ordinal among the fixed cases (dashboard 0 … profile 14), or 15 then the id.
size_t qHash(const AppSection& section, size_t seed = 0);

// The sidebar row a shown section lights: a project page lights Projects, the workspace and
// integrations settings light Settings, the profile lights none, the rest their own row.
std::optional<AppSection> sidebarHighlight(const AppSection& shown);

// The single keys that pick a section from the keyboard, in the Go menu's order.
struct SectionShortcut {
    QString key;
    AppSection section;
};
const QList<SectionShortcut>& sectionShortcuts();
// The key of a section; none for sections without one.
std::optional<QString> sectionShortcutKey(const AppSection& section);

inline constexpr AppSection AppSection::dashboard{Kind::dashboard};
inline constexpr AppSection AppSection::inbox{Kind::inbox};
inline constexpr AppSection AppSection::projects{Kind::projects};
inline constexpr AppSection AppSection::areas{Kind::areas};
inline constexpr AppSection AppSection::knowledge{Kind::knowledge};
inline constexpr AppSection AppSection::calendar{Kind::calendar};
inline constexpr AppSection AppSection::scheduling{Kind::scheduling};
inline constexpr AppSection AppSection::meetings{Kind::meetings};
inline constexpr AppSection AppSection::reports{Kind::reports};
inline constexpr AppSection AppSection::team{Kind::team};
inline constexpr AppSection AppSection::automations{Kind::automations};
inline constexpr AppSection AppSection::workspaceSettings{Kind::workspaceSettings};
inline constexpr AppSection AppSection::integrations{Kind::integrations};
inline constexpr AppSection AppSection::settings{Kind::settings};
inline constexpr AppSection AppSection::profile{Kind::profile};

}  // namespace velmora

Q_DECLARE_METATYPE(velmora::AppSection)
