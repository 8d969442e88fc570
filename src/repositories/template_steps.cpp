// Saving a template's steps: the rows are made to match the editor's list, then every saved
// step's checklist and blockers are rebuilt from the drafts.
#include <QSet>

#include <algorithm>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"
#include "repositories/template_repository.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

using Returning = PostgrestBuilder::Returning;

struct TemplateRowId {
    QUuid id;

    static TemplateRowId fromJson(const JsonIn& in) { return {.id = in.required<QUuid>("id"_L1)}; }
};

}  // namespace

QCoro::Task<void> SupabaseTemplateRepository::saveTasks(QList<TemplateTaskDraft> drafts, QUuid templateId) {
    try {
        const QList<TemplateRowId> rows = co_await client_.from(u"template_tasks"_s)
                                              .select(u"id")
                                              .eq(u"template_id"_s, templateId)
                                              .decode<QList<TemplateRowId>>();
        QSet<QUuid> existing;
        for (const TemplateRowId& row : rows) existing.insert(row.id);
        QSet<QUuid> drafted;
        for (const TemplateTaskDraft& draft : drafts) drafted.insert(draft.id);

        QList<QUuid> removed;
        for (const QUuid& id : existing)
            if (!drafted.contains(id)) removed.append(id);
        std::sort(removed.begin(), removed.end(),
                  [](const QUuid& a, const QUuid& b) { return uuidUpper(a) < uuidUpper(b); });
        if (!removed.isEmpty()) {
            co_await client_.from(u"template_tasks"_s)
                .delete_()
                .in(u"id"_s, uuidFilterValues(removed))
                .returning(Returning::representation)
                .execute();
        }

        // Draft id → the id of the row holding that step now (a new step's own id is never stored).
        QHash<QUuid, QUuid> rowIds;
        for (qsizetype i = 0; i < drafts.size(); ++i) {
            const TemplateTaskDraft& draft = drafts[i];
            if (existing.contains(draft.id)) {
                const TemplateTaskPatch patch{draft, qint64(i)};
                co_await client_.from(u"template_tasks"_s)
                    .update(bodyOf(patch))
                    .eq(u"id"_s, draft.id)
                    .returning(Returning::representation)
                    .execute();
                rowIds.insert(draft.id, draft.id);
            } else {
                const TemplateTaskInsert insert{templateId, draft, qint64(i)};
                const TemplateTask stored = co_await client_.from(u"template_tasks"_s)
                                                .insert(bodyOf(insert))
                                                .returning(Returning::representation)
                                                .single()
                                                .decode<TemplateTask>();
                rowIds.insert(draft.id, stored.id);
            }
        }

        QList<QUuid> saved;
        for (const TemplateTaskDraft& draft : drafts)
            if (!saved.contains(rowIds.value(draft.id))) saved.append(rowIds.value(draft.id));
        if (saved.isEmpty()) co_return;

        co_await client_.from(u"template_task_dependencies"_s)
            .delete_()
            .in(u"template_task_id"_s, uuidFilterValues(saved))
            .returning(Returning::representation)
            .execute();
        co_await client_.from(u"template_checklist_items"_s)
            .delete_()
            .in(u"template_task_id"_s, uuidFilterValues(saved))
            .returning(Returning::representation)
            .execute();

        for (const TemplateTaskDraft& draft : drafts) {
            const QUuid rowId = rowIds.value(draft.id);
            for (qsizetype k = 0; k < draft.checklist.size(); ++k) {
                // An empty title makes no row but keeps its place in the numbering.
                if (draft.checklist[k].isEmpty()) continue;
                const TemplateChecklistInsert item{rowId, draft.checklist[k], qint64(k)};
                co_await client_.from(u"template_checklist_items"_s).insert(bodyOf(item)).execute();
            }
            QList<QUuid> written;
            for (const QUuid& blocker : draft.blockedBy) {
                const auto target = rowIds.constFind(blocker);
                // Steps not in the list and the step itself make no link; nor does a blocker
                // named twice, which the table would refuse half-way through the save.
                if (target == rowIds.constEnd() || *target == rowId || written.contains(*target)) continue;
                written.append(*target);
                const TemplateDependencyInsert link{rowId, *target};
                co_await client_.from(u"template_task_dependencies"_s).insert(bodyOf(link)).execute();
            }
        }
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
