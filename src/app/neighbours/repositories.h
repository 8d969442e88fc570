#pragma once
// The repository bundle: one repository per domain, each behind its interface, all on the one
// backend client. Only the operations the shell calls so far exist; the repositories layer
// replaces this with the full set.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "models/task_attachment.h"
#include "models/task_item.h"
#include "models/workspace.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class TaskRepositoring {
public:
    virtual ~TaskRepositoring() = default;
    virtual QCoro::Task<TaskItem> fetchTask(QUuid id) = 0;
    virtual QCoro::Task<TaskItem> createTask(TaskInsert insert) = 0;
};

class TaskDetailRepositoring {
public:
    virtual ~TaskDetailRepositoring() = default;
    virtual QCoro::Task<TaskAttachment> uploadAttachment(TaskItem task, QString fileName, QByteArray data,
                                                         std::optional<QUuid> uploadedBy) = 0;
};

class WorkspaceRepositoring {
public:
    virtual ~WorkspaceRepositoring() = default;
    // The signed-in user's workspaces, by name.
    virtual QCoro::Task<QList<Workspace>> fetchWorkspaces() = 0;
};

// Domains whose operations the shell does not call yet.
class ProjectRepositoring {
public:
    virtual ~ProjectRepositoring() = default;
};
class CalendarRepositoring {
public:
    virtual ~CalendarRepositoring() = default;
};
class NotificationRepositoring {
public:
    virtual ~NotificationRepositoring() = default;
};
class IntegrationsRepositoring {
public:
    virtual ~IntegrationsRepositoring() = default;
};

class SupabaseTaskRepository final : public TaskRepositoring {
public:
    explicit SupabaseTaskRepository(SupabaseClient& client) : client_(client) {}
    QCoro::Task<TaskItem> fetchTask(QUuid id) override;
    QCoro::Task<TaskItem> createTask(TaskInsert insert) override;

private:
    SupabaseClient& client_;
};

class SupabaseTaskDetailRepository final : public TaskDetailRepositoring {
public:
    explicit SupabaseTaskDetailRepository(SupabaseClient& client) : client_(client) {}
    QCoro::Task<TaskAttachment> uploadAttachment(TaskItem task, QString fileName, QByteArray data,
                                                 std::optional<QUuid> uploadedBy) override;

private:
    SupabaseClient& client_;
};

class SupabaseWorkspaceRepository final : public WorkspaceRepositoring {
public:
    explicit SupabaseWorkspaceRepository(SupabaseClient& client) : client_(client) {}
    QCoro::Task<QList<Workspace>> fetchWorkspaces() override;

private:
    SupabaseClient& client_;
};

// Copying the bundle shares the repository objects.
struct Repositories {
    std::shared_ptr<TaskRepositoring> task;
    std::shared_ptr<TaskDetailRepositoring> taskDetail;
    std::shared_ptr<ProjectRepositoring> project;
    std::shared_ptr<WorkspaceRepositoring> workspace;
    std::shared_ptr<CalendarRepositoring> calendar;
    std::shared_ptr<NotificationRepositoring> notifications;
    std::shared_ptr<IntegrationsRepositoring> integrations;

    // Every repository on the given client.
    static Repositories on(SupabaseClient& client);
    // On the one backend client, built on first use.
    static const Repositories& live();
    // The process-wide bundle for code without an environment; starts as live().
    static Repositories& current();
    static void setCurrent(const Repositories& bundle);
    // Back to live() on the next use.
    static void resetCurrent();
};

}  // namespace velmora
