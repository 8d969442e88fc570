#pragma once
// A project row, the lifecycle it is shown in, and the bodies that change and create one.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/json_value.h"
#include "foundation/shared_enums.h"

namespace velmora {

// The one state a project is shown in; derived, never stored (the backend's on-hold text is
// "on_hold", a ProjectStatus).
enum class ProjectLifecycle { active, onHold, completed, archived };

template <>
struct EnumTable<ProjectLifecycle> {
    static constexpr std::array values{EnumCase{ProjectLifecycle::active, "active"}, EnumCase{ProjectLifecycle::onHold, "onHold"},
                                       EnumCase{ProjectLifecycle::completed, "completed"},
                                       EnumCase{ProjectLifecycle::archived, "archived"}};
};

struct Project {
    QUuid id;
    QUuid workspaceId;
    QString name;
    std::optional<QString> description;
    std::optional<JSONValue> descriptionRich;
    QString color = QStringLiteral("#6366f1");
    bool archived = false;
    bool isInbox = false;
    ProjectStatus status = ProjectStatus::active;
    std::optional<QDateTime> completedAt;
    std::optional<QUuid> areaId;
    std::optional<QUuid> categoryId;
    std::optional<QUuid> templateId;
    std::optional<QUuid> leadId;
    std::optional<QDateTime> startDate;  // a day: midnight UTC
    std::optional<QDateTime> endDate;    // a day: midnight UTC
    std::optional<QUuid> createdBy;
    std::optional<qint64> position;
    std::optional<double> graphY;
    bool aiAutorun = true;
    std::optional<QString> githubIssueRepo;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Project fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const Project&, const Project&) = default;

    ProjectLifecycle lifecycle() const;
};
size_t qHash(const Project& value, size_t seed = 0);

// Writes all nine keys every time: what is absent here is cleared on the row.
struct ProjectUpdate {
    QString name;
    std::optional<QString> description;
    QString color;
    ProjectStatus status = ProjectStatus::active;
    std::optional<QUuid> areaId;
    std::optional<QUuid> leadId;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;
    bool aiAutorun = true;

    void toJson(JsonOut& out) const;
    friend bool operator==(const ProjectUpdate&, const ProjectUpdate&) = default;
};

// Leaves out what is absent, so the backend's column defaults apply.
struct ProjectInsert {
    QUuid workspaceId;
    QString name;
    std::optional<QString> description;
    QString color;
    std::optional<QUuid> areaId;
    std::optional<QUuid> leadId;
    std::optional<QUuid> createdBy;
    ProjectStatus status = ProjectStatus::active;
    std::optional<qint64> position;
    std::optional<bool> aiAutorun;
    std::optional<QUuid> templateId;

    void toJson(JsonOut& out) const;
};

}  // namespace velmora
