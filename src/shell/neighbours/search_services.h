#pragma once
// Global search as far as the main window reads and drives it: a picked result with the query
// that found it, the window's search model and the counter of handed-over picks. The global
// search subsystem replaces this file.
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/file_hit.h"
#include "models/workspace.h"
#include "models/workspace_contact.h"

namespace velmora {

struct SearchResult {
    enum class Kind { project, person, task, call, file };
    Kind kind = Kind::task;
    QUuid id;                    // the task, project or recording
    std::optional<QUuid> workspaceId;
    std::optional<WorkspaceContact> contact;
    std::optional<FileHit> file;
};

struct SearchHandoff {
    SearchResult result;
    std::optional<QString> query;
};

class GlobalSearchViewModel : public QObject {
    Q_OBJECT
public:
    GlobalSearchViewModel(QList<Workspace> workspaces, QUuid workspaceId, QObject* parent = nullptr)
        : QObject(parent), workspaces(std::move(workspaces)), workspaceId(workspaceId) {}
    const QList<Workspace> workspaces;
    const QUuid workspaceId;
    const QString& query() const { return query_; }
    // Sets the query and searches it (again, when unchanged).
    void setQuery(const QString& query) {
        query_ = query;
        ++searches_;
    }
    int searches() const { return searches_; }
    QCoro::Task<void> reloadProjects() {
        ++projectReloads_;
        co_return;
    }
    int projectReloads() const { return projectReloads_; }

private:
    QString query_;
    int searches_ = 0;
    int projectReloads_ = 0;
};

// Counts the picks handed over to a window, process-wide.
class SearchCarry : public QObject {
    Q_OBJECT
public:
    static SearchCarry& shared();
    int landings() const { return landings_; }
    void land() {
        ++landings_;
        emit landingsChanged();
    }

signals:
    void landingsChanged();

private:
    int landings_ = 0;
};

// A member of the workspace opens the Team section; anyone else gets an e-mail.
void openContact(const WorkspaceContact& contact);

}  // namespace velmora

Q_DECLARE_METATYPE(velmora::SearchHandoff)
