#include "repositories/file_search_repository.h"

#include <array>
#include <vector>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/async.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kFileColumns = u"id, file_name, file_url, file_type"_s;

// One attachment row of any of the three tables, with its embedded owner.
struct FileRow {
    struct Parent {
        QUuid workspaceId;
        static Parent fromJson(const JsonIn& in) { return {in.required<QUuid>("workspace_id"_L1)}; }
    };
    struct TaskOwner {
        QUuid id;
        QString title;
        std::optional<Parent> project;
        static TaskOwner fromJson(const JsonIn& in) {
            return {in.required<QUuid>("id"_L1), in.required<QString>("title"_L1), in.optional<Parent>("project"_L1)};
        }
    };
    // A project, or a knowledge entry (its title read as the name).
    struct NamedOwner {
        QUuid id;
        QString name;
        QUuid workspaceId;
    };
    struct ProjectOwner : NamedOwner {
        static ProjectOwner fromJson(const JsonIn& in) {
            return {{in.required<QUuid>("id"_L1), in.required<QString>("name"_L1), in.required<QUuid>("workspace_id"_L1)}};
        }
    };
    struct EntryOwner : NamedOwner {
        static EntryOwner fromJson(const JsonIn& in) {
            return {{in.required<QUuid>("id"_L1), in.required<QString>("title"_L1), in.required<QUuid>("workspace_id"_L1)}};
        }
    };

    QUuid id;
    QString fileName;
    QString fileUrl;
    AttachmentType fileType = AttachmentType::file;
    std::optional<TaskOwner> task;
    std::optional<ProjectOwner> project;
    std::optional<EntryOwner> entry;

    static FileRow fromJson(const JsonIn& in) {
        return {
            .id = in.required<QUuid>("id"_L1),
            .fileName = in.required<QString>("file_name"_L1),
            .fileUrl = in.required<QString>("file_url"_L1),
            .fileType = in.required<AttachmentType>("file_type"_L1),
            .task = in.optional<TaskOwner>("task"_L1),
            .project = in.optional<ProjectOwner>("project"_L1),
            .entry = in.optional<EntryOwner>("entry"_L1),
        };
    }

    FileHit hit(FileHit::Owner owner, const QUuid& ownerId, const QString& ownerName, const QUuid& workspaceId) const {
        return {.id = id,
                .fileName = fileName,
                .fileUrl = fileUrl,
                .fileType = fileType,
                .owner = owner,
                .ownerId = ownerId,
                .ownerName = ownerName,
                .workspaceId = workspaceId};
    }
};

// "*term*". A backslash would escape the next character of the backend's pattern, so a term
// holding one could never find itself: it is doubled to stand for itself.
QString containsPattern(QString term) { return u'*' + term.replace(u'\\', u"\\\\"_s) + u'*'; }

// The query of one table: the select, the workspaces, every term, the limit.
struct Lookup {
    QString table;
    QString columns;
    QString workspaceColumn;
    QString archivedColumn;  // empty where the owner cannot be archived
    bool searchesText = false;

    PostgrestBuilder query(const SupabaseClient& client, const QList<QString>& terms, const QList<QUuid>& workspaceIds,
                           qint64 limit) const {
        PostgrestBuilder q = client.from(table).select(columns).in(workspaceColumn, uuidFilterValues(workspaceIds));
        if (!archivedColumn.isEmpty()) q.eq(archivedColumn, false);
        for (const QString& term : terms) {
            if (searchesText) q.or_(SupabaseFileSearchRepository::knowledgeTermCondition(term));
            else q.ilike(u"file_name"_s, containsPattern(term));
        }
        q.limit(limit);
        return q;
    }
};

QList<FileHit> hitsOf(FileHit::Owner owner, const QList<FileRow>& rows, const QList<QString>& terms) {
    QList<FileHit> hits;
    for (const FileRow& row : rows) {
        switch (owner) {
        case FileHit::Owner::task:
            if (!row.task || !row.task->project) continue;
            hits.append(row.hit(owner, row.task->id, row.task->title, row.task->project->workspaceId));
            break;
        case FileHit::Owner::project:
            if (!row.project) continue;
            hits.append(row.hit(owner, row.project->id, row.project->name, row.project->workspaceId));
            break;
        case FileHit::Owner::knowledge:
            if (!row.entry) continue;
            hits.append(row.hit(owner, row.entry->id, row.entry->name, row.entry->workspaceId));
            hits.back().matchedInText = FileHit::nameMissesAnyTerm(row.fileName, terms);
            break;
        }
    }
    return hits;
}

}  // namespace

const QString& SupabaseFileSearchRepository::taskFileColumns() {
    static const QString columns = kFileColumns + u", task:tasks!inner(id, title, project:projects!inner(workspace_id, archived))"_s;
    return columns;
}

const QString& SupabaseFileSearchRepository::projectFileColumns() {
    static const QString columns = kFileColumns + u", project:projects!inner(id, name, workspace_id, archived)"_s;
    return columns;
}

const QString& SupabaseFileSearchRepository::knowledgeFileColumns() {
    static const QString columns = kFileColumns + u", entry:knowledge_entries!inner(id, title, workspace_id)"_s;
    return columns;
}

QString SupabaseFileSearchRepository::knowledgeTermCondition(const QString& term) {
    QString escaped = containsPattern(term);
    escaped.replace(u'\\', u"\\\\"_s);
    escaped.replace(u'"', u"\\\""_s);
    const QString quoted = u'"' + escaped + u'"';
    return u"file_name.ilike."_s + quoted + u",extracted_text.ilike."_s + quoted;
}

QCoro::Task<QList<FileHit>> SupabaseFileSearchRepository::searchFiles(QList<QString> terms, QList<QUuid> workspaceIds,
                                                                      qint64 limit) {
    QList<QString> cleaned;
    for (QString term : terms) {
        term.remove(u'*');
        if (!term.isEmpty()) cleaned.append(term);
    }
    if (cleaned.isEmpty() || workspaceIds.isEmpty()) co_return QList<FileHit>();

    struct Source {
        FileHit::Owner owner;
        Lookup lookup;
        QList<FileHit> hits;
    };
    std::array<Source, 3> sources{{
        {FileHit::Owner::task,
         {u"task_attachments"_s, taskFileColumns(), u"task.project.workspace_id"_s, u"task.project.archived"_s}, {}},
        {FileHit::Owner::project,
         {u"project_attachments"_s, projectFileColumns(), u"project.workspace_id"_s, u"project.archived"_s}, {}},
        {FileHit::Owner::knowledge,
         {u"knowledge_attachments"_s, knowledgeFileColumns(), u"entry.workspace_id"_s, QString(), true}, {}},
    }};
    const SupabaseClient& client = client_;
    std::vector<CancellableTask> lookups;
    for (Source& source : sources) {
        lookups.push_back([&client, &source, &cleaned, &workspaceIds, limit](CancellationToken cancel) -> QCoro::Task<void> {
            try {
                const PostgrestBuilder query = source.lookup.query(client, cleaned, workspaceIds, limit);
                const QList<FileRow> rows = co_await query.decode<QList<FileRow>>(cancel);
                source.hits = hitsOf(source.owner, rows, cleaned);
            } catch (...) {
                source.hits.clear();  // a failing source only removes its own hits
            }
        });
    }
    try {
        co_await runConcurrently(std::move(lookups));
    } catch (...) {
        // Only a cancellation of the whole search gets here; each source keeps what it found.
    }
    QList<FileHit> hits;
    for (const Source& source : sources) hits.append(source.hits);
    co_return hits;
}

}  // namespace velmora
