#pragma once
// Project templates and playbooks (rows of "project_templates", told apart by kind) with their
// steps, each step's checklist and its "waits for" links between steps.
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "foundation/shared_enums.h"
#include "models/project_template.h"
#include "repositories/template_drafts.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class TemplateRepositoring {
public:
    virtual ~TemplateRepositoring() = default;
    // By name.
    virtual QCoro::Task<QList<ProjectTemplate>> listProjectTemplates(QUuid workspaceId) = 0;
    virtual QCoro::Task<QList<ProjectTemplate>> listPlaybooks(QUuid workspaceId) = 0;
    // The template with its steps in position order, each with its checklist and blockers.
    virtual QCoro::Task<TemplateWithTasks> fetchTemplate(QUuid templateId) = 0;
    virtual QCoro::Task<ProjectTemplate> createTemplate(TemplateDraft draft, QUuid workspaceId,
                                                        std::optional<QUuid> createdBy) = 0;
    // Never changes the kind.
    virtual QCoro::Task<ProjectTemplate> updateTemplate(TemplateDraft draft, QUuid templateId) = 0;
    virtual QCoro::Task<void> deleteTemplate(QUuid templateId) = 0;
    // The sample template the backend made, or none when the workspace already has one.
    virtual QCoro::Task<std::optional<QUuid>> createSampleTemplate(QUuid workspaceId) = 0;
    // Adds a step after all others, marked for review in the editor.
    virtual QCoro::Task<void> addReviewTask(QString title, std::optional<QString> description, TaskPriority priority,
                                            std::optional<qint64> estimatedMinutes, QUuid templateId) = 0;
    // Template → its steps marked for review; templates without any have no entry.
    virtual QCoro::Task<QHash<QUuid, qint64>> reviewCounts(QList<QUuid> templateIds) = 0;
    // Makes the template's steps exactly the list, in its order, with their checklists and
    // blockers rebuilt; clears every review mark.
    virtual QCoro::Task<void> saveTasks(QList<TemplateTaskDraft> drafts, QUuid templateId) = 0;
};

class SupabaseTemplateRepository final : public TemplateRepositoring {
public:
    // Where a step added for review goes: after the editor's 0, 1, 2…
    static constexpr qint64 reviewPositionOffset = 1000;

    explicit SupabaseTemplateRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<ProjectTemplate>> listProjectTemplates(QUuid workspaceId) override;
    QCoro::Task<QList<ProjectTemplate>> listPlaybooks(QUuid workspaceId) override;
    QCoro::Task<TemplateWithTasks> fetchTemplate(QUuid templateId) override;
    QCoro::Task<ProjectTemplate> createTemplate(TemplateDraft draft, QUuid workspaceId,
                                                std::optional<QUuid> createdBy) override;
    QCoro::Task<ProjectTemplate> updateTemplate(TemplateDraft draft, QUuid templateId) override;
    QCoro::Task<void> deleteTemplate(QUuid templateId) override;
    QCoro::Task<std::optional<QUuid>> createSampleTemplate(QUuid workspaceId) override;
    QCoro::Task<void> addReviewTask(QString title, std::optional<QString> description, TaskPriority priority,
                                    std::optional<qint64> estimatedMinutes, QUuid templateId) override;
    QCoro::Task<QHash<QUuid, qint64>> reviewCounts(QList<QUuid> templateIds) override;
    QCoro::Task<void> saveTasks(QList<TemplateTaskDraft> drafts, QUuid templateId) override;

private:
    QCoro::Task<QList<ProjectTemplate>> listOfKind(QUuid workspaceId, TemplateKind kind);

    SupabaseClient& client_;
};

}  // namespace velmora
