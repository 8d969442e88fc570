#pragma once
// Which screen the detail column shows for a section: each section's checks in order (a
// signed-in user, a current workspace, an open project), the fixed placeholder when one fails,
// and otherwise the screen, built with what it needs. Workspace screens carry the workspace id
// as their identity, so a change of workspace builds them again.
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

#include "shell/app_section.h"
#include "ui/themed.h"

namespace velmora {

struct SectionRoute {
    enum class Outcome { placeholder, screen };
    Outcome outcome = Outcome::placeholder;
    AppSection section;
    QString title;  // the placeholder's title, or the screen's section title
    QString icon;
    std::optional<QUuid> identity;  // the workspace id of workspace screens
    std::optional<QUuid> userId;
    std::optional<QUuid> workspaceId;
    friend bool operator==(const SectionRoute&, const SectionRoute&) = default;
};

struct SectionRouterInputs {
    AppSection section;
    std::optional<QUuid> userId;       // signed in
    std::optional<QUuid> workspaceId;  // current workspace
    bool hasTaskList = false;          // the open project's task list model exists
    bool hasSelectedProject = false;   // the open project is among the loaded ones
};

SectionRoute routeSection(const SectionRouterInputs& inputs);

// The standard empty state: a large symbol and a title, no description, no actions.
class EmptyStateView : public Themed<QWidget> {
    Q_OBJECT
public:
    EmptyStateView(const QString& title, const QString& icon, QWidget* parent = nullptr);
    const QString& title() const { return title_; }
    const QString& icon() const { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString icon_;
};

// The widget for a route. Screens not built yet show the empty state titled with their
// section; their own subsystems replace these entries.
QWidget* buildSectionScreen(const SectionRoute& route, QWidget* parent);

}  // namespace velmora
