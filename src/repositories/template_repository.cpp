#include "repositories/template_repository.h"

#include <QJsonObject>

#include <cmath>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

using Returning = PostgrestBuilder::Returning;

struct ChecklistRow {
    QUuid templateTaskId;
    QString title;

    static ChecklistRow fromJson(const JsonIn& in) {
        return {.templateTaskId = in.required<QUuid>("template_task_id"_L1), .title = in.required<QString>("title"_L1)};
    }
};

struct DependencyRow {
    QUuid templateTaskId;
    QUuid blockedByTemplateTaskId;

    static DependencyRow fromJson(const JsonIn& in) {
        return {.templateTaskId = in.required<QUuid>("template_task_id"_L1),
                .blockedByTemplateTaskId = in.required<QUuid>("blocked_by_template_task_id"_L1)};
    }
};

struct ReviewRow {
    QUuid templateId;

    static ReviewRow fromJson(const JsonIn& in) { return {.templateId = in.required<QUuid>("template_id"_L1)}; }
};

// The column holds any number; steps saved from the editor hold whole ones.
struct TemplatePosition {
    std::optional<double> position;

    static TemplatePosition fromJson(const JsonIn& in) { return {.position = in.optional<double>("position"_L1)}; }
};

}  // namespace

QCoro::Task<QList<ProjectTemplate>> SupabaseTemplateRepository::listOfKind(QUuid workspaceId, TemplateKind kind) {
    try {
        co_return co_await client_.from(u"project_templates"_s)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .eq(u"kind"_s, QString(rawValue(kind)))
            .order(u"name"_s, true, false)
            .decode<QList<ProjectTemplate>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<ProjectTemplate>> SupabaseTemplateRepository::listProjectTemplates(QUuid workspaceId) {
    return listOfKind(workspaceId, TemplateKind::project);
}

QCoro::Task<QList<ProjectTemplate>> SupabaseTemplateRepository::listPlaybooks(QUuid workspaceId) {
    return listOfKind(workspaceId, TemplateKind::playbook);
}

QCoro::Task<TemplateWithTasks> SupabaseTemplateRepository::fetchTemplate(QUuid templateId) {
    try {
        TemplateWithTasks loaded;
        loaded.template_ = co_await client_.from(u"project_templates"_s)
                               .select()
                               .eq(u"id"_s, templateId)
                               .single()
                               .decode<ProjectTemplate>();
        loaded.tasks = co_await client_.from(u"template_tasks"_s)
                           .select()
                           .eq(u"template_id"_s, templateId)
                           .order(u"position"_s, true, false)
                           .decode<QList<TemplateTask>>();
        if (loaded.tasks.isEmpty()) co_return loaded;
        QList<QUuid> stepIds;
        for (const TemplateTask& step : loaded.tasks) stepIds.append(step.id);
        // A failed read of either list fails the load: handing the editor empty lists would
        // make its next save delete the real ones.
        const QList<ChecklistRow> checklist = co_await client_.from(u"template_checklist_items"_s)
                                                  .select(u"template_task_id, title, sort_order")
                                                  .in(u"template_task_id"_s, uuidFilterValues(stepIds))
                                                  .order(u"sort_order"_s, true, false)
                                                  .decode<QList<ChecklistRow>>();
        const QList<DependencyRow> dependencies = co_await client_.from(u"template_task_dependencies"_s)
                                                      .select(u"template_task_id, blocked_by_template_task_id")
                                                      .in(u"template_task_id"_s, uuidFilterValues(stepIds))
                                                      .decode<QList<DependencyRow>>();
        QHash<QUuid, QList<QString>> titles;
        for (const ChecklistRow& row : checklist) titles[row.templateTaskId].append(row.title);
        QHash<QUuid, QList<QUuid>> blockers;
        for (const DependencyRow& row : dependencies) blockers[row.templateTaskId].append(row.blockedByTemplateTaskId);
        for (TemplateTask& step : loaded.tasks) {
            step.checklist = titles.value(step.id);
            step.blockedBy = blockers.value(step.id);
        }
        co_return loaded;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<ProjectTemplate> SupabaseTemplateRepository::createTemplate(TemplateDraft draft, QUuid workspaceId,
                                                                        std::optional<QUuid> createdBy) {
    try {
        const TemplateInsert insert{workspaceId, std::move(draft), createdBy};
        co_return co_await client_.from(u"project_templates"_s)
            .insert(bodyOf(insert))
            .returning(Returning::representation)
            .single()
            .decode<ProjectTemplate>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<ProjectTemplate> SupabaseTemplateRepository::updateTemplate(TemplateDraft draft, QUuid templateId) {
    try {
        const TemplatePatch patch{std::move(draft)};
        co_return co_await client_.from(u"project_templates"_s)
            .update(bodyOf(patch))
            .eq(u"id"_s, templateId)
            .returning(Returning::representation)
            .single()
            .decode<ProjectTemplate>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTemplateRepository::deleteTemplate(QUuid templateId) {
    try {
        co_await deleteRows(client_, u"project_templates"_s, u"id"_s, templateId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<QUuid>> SupabaseTemplateRepository::createSampleTemplate(QUuid workspaceId) {
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}};
        const PostgrestResponse response = co_await client_.rpc(u"create_sample_template"_s, params).execute();
        const QJsonValue answer = response.json();
        if (answer.isNull()) co_return std::nullopt;
        co_return decodeJson<QUuid>(answer);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTemplateRepository::addReviewTask(QString title, std::optional<QString> description,
                                                            TaskPriority priority, std::optional<qint64> estimatedMinutes,
                                                            QUuid templateId) {
    try {
        const QList<TemplatePosition> last = co_await client_.from(u"template_tasks"_s)
                                                 .select(u"position")
                                                 .eq(u"template_id"_s, templateId)
                                                 .order(u"position"_s, false, false)
                                                 .limit(1)
                                                 .decode<QList<TemplatePosition>>();
        const double highest = last.isEmpty() ? 0 : last.first().position.value_or(0);
        const qint64 position = qint64(std::floor(highest)) + reviewPositionOffset;
        const QJsonObject row{
            {u"template_id"_s, uuidUpper(templateId)},
            {u"title"_s, title},
            {u"description"_s, description ? QJsonValue(*description) : QJsonValue(QJsonValue::Null)},
            {u"priority"_s, QString(rawValue(priority))},
            {u"estimated_minutes"_s, estimatedMinutes ? QJsonValue(*estimatedMinutes) : QJsonValue(QJsonValue::Null)},
            {u"position"_s, position},
            {u"needs_review"_s, true},
        };
        co_await client_.from(u"template_tasks"_s).insert(row).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QHash<QUuid, qint64>> SupabaseTemplateRepository::reviewCounts(QList<QUuid> templateIds) {
    QHash<QUuid, qint64> counts;
    if (templateIds.isEmpty()) co_return counts;
    try {
        const QList<ReviewRow> rows = co_await client_.from(u"template_tasks"_s)
                                          .select(u"template_id")
                                          .in(u"template_id"_s, uuidFilterValues(templateIds))
                                          .eq(u"needs_review"_s, true)
                                          .decode<QList<ReviewRow>>();
        for (const ReviewRow& row : rows) ++counts[row.templateId];
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return counts;
}

}  // namespace velmora
