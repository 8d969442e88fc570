#pragma once
// Where opening an in-app notification leads, worked out from the row alone.
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

struct AppNotification;

struct NotificationDestination {
    enum class Case { task, project, section, settings, nowhere };
    enum class Section { team, meetings, scheduling };
    enum class Pane { meetings, integrations };

    Case kind = Case::nowhere;
    QUuid id;                          // task or project
    Section section = Section::team;   // section only
    Pane pane = Pane::meetings;        // settings only

    static NotificationDestination task(const QUuid& taskId) { return {Case::task, taskId, {}, {}}; }
    static NotificationDestination project(const QUuid& projectId) { return {Case::project, projectId, {}, {}}; }
    static NotificationDestination toSection(Section s) { return {Case::section, {}, s, {}}; }
    static NotificationDestination settings(Pane p) { return {Case::settings, {}, {}, p}; }
    static NotificationDestination nowhere() { return {}; }

    // The type decides first (exact, case-sensitive); then the task id, then the project id.
    static NotificationDestination from(const QString& type, const std::optional<QUuid>& taskId, const std::optional<QUuid>& projectId);
    static NotificationDestination from(const AppNotification& notification);

    // Same case and equal payload; fields the case does not use are ignored.
    friend bool operator==(const NotificationDestination& a, const NotificationDestination& b);
};

}  // namespace velmora
