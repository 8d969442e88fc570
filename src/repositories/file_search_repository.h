#pragma once
// Files attached to tasks, projects and knowledge entries of a set of workspaces, found by name
// (knowledge files also by their extracted text).
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "models/file_hit.h"

namespace velmora {

class SupabaseClient;

class FileSearchRepositoring {
public:
    virtual ~FileSearchRepositoring() = default;

    // Files holding every term ("*" removed, empty terms dropped), at most `limit` from each of
    // the three sources: task files, then project files, then knowledge files. Never fails: a
    // source that fails adds nothing; no terms or no workspaces send nothing.
    virtual QCoro::Task<QList<FileHit>> searchFiles(QList<QString> terms, QList<QUuid> workspaceIds, qint64 limit) = 0;
};

class SupabaseFileSearchRepository final : public FileSearchRepositoring {
public:
    explicit SupabaseFileSearchRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<FileHit>> searchFiles(QList<QString> terms, QList<QUuid> workspaceIds, qint64 limit) override;

    static const QString& taskFileColumns();
    static const QString& projectFileColumns();
    static const QString& knowledgeFileColumns();
    // The knowledge or-filter of one term: name or extracted text like "*term*" (a backslash of
    // the term doubled, so it stands for itself), the pattern double-quoted with its backslashes
    // and double quotes escaped.
    static QString knowledgeTermCondition(const QString& term);

private:
    SupabaseClient& client_;
};

}  // namespace velmora
