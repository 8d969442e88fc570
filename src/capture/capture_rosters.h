#pragma once
// The rosters typed task sentences are read against: per workspace its people (as the parsers
// match them), which of them are AI members, and its active projects; beside them the signed-in
// user's workspaces, so a sentence can name another one. Each screen that reads sentences owns
// one. A roster is fresh for 120 seconds after its load finished; one load per workspace runs
// at a time and every later caller joins it.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "capture/task_sentence.h"
#include "foundation/cancellation.h"
#include "foundation/clock.h"
#include "models/project.h"
#include "models/workspace.h"

namespace velmora {

class MembersRepositoring;
class ProjectRepositoring;
class WorkspaceRepositoring;
struct Repositories;
namespace detail {
class RosterLoad;
}

class CaptureRosters : public QObject {
    Q_OBJECT
public:
    struct Roster {
        QList<MemberLite> members;  // in the order the member read gave them
        QSet<QUuid> aiMemberIds;
        QList<Project> projects;  // active ones, by position

        // The projects that are not archived, as the parsers take them.
        QList<ProjectLite> projectLites() const;
        friend bool operator==(const Roster&, const Roster&) = default;
    };

    // A capture text read against the roster of the workspace it belongs to.
    struct Resolved {
        QList<NaturalTaskResult> segments;
        QUuid workspaceId;
        std::optional<Roster> roster;  // as stored when resolution ended
    };

    static constexpr double maxAge = 120;  // seconds

    // Without a workspace repository the workspace list is never loaded.
    CaptureRosters(std::shared_ptr<MembersRepositoring> members, std::shared_ptr<ProjectRepositoring> projects,
                   std::shared_ptr<WorkspaceRepositoring> workspaces = nullptr, const Clock& clock = Clock::system(),
                   QObject* parent = nullptr);
    static std::unique_ptr<CaptureRosters> from(const Repositories& repositories, bool withWorkspaces = true);
    ~CaptureRosters() override;

    const QList<WorkspaceLite>& workspaces() const { return workspaces_; }

    // The stored roster, whatever its age; never loads.
    std::optional<Roster> cachedRoster(const QUuid& workspaceId) const;
    // The fresh stored roster unless forced; else the running load of the workspace, or a new
    // one. A load that gives nothing leaves the older roster, which its starter gets back.
    // A cancelled caller stops waiting (CancelledError); the load goes on and is stored.
    QCoro::Task<std::optional<Roster>> roster(QUuid workspaceId, bool force = false,
                                              CancellationToken cancel = CancellationToken());
    // Fills the workspace list the first time a read returns any workspace.
    QCoro::Task<void> loadWorkspaces();

    // What the parsers read a sentence of the workspace against, from the cache alone.
    ParseOptions parseOptions(const QUuid& workspaceId, const QDateTime& now) const;
    // Reads the text against the workspace it names (or the current one), refreshing the
    // roster at most once when a project marker or a mention finds nobody.
    QCoro::Task<Resolved> resolve(QString text, QUuid currentWorkspaceId, QDateTime now);

    // One load: members and active projects side by side; none when the project read failed or
    // found nothing. Holds no reference to any cache.
    static QCoro::Task<std::optional<Roster>> loadRoster(QUuid workspaceId, std::shared_ptr<MembersRepositoring> members,
                                                         std::shared_ptr<ProjectRepositoring> projects);
    static MemberLite memberLite(const WorkspaceMember& member);

private:
    using Load = detail::RosterLoad;

    struct Stored {
        Roster roster;
        QDateTime loadedAt;
    };

    static QCoro::Task<void> runLoad(QPointer<CaptureRosters> self, QUuid workspaceId, std::shared_ptr<Load> load,
                                     std::shared_ptr<MembersRepositoring> members,
                                     std::shared_ptr<ProjectRepositoring> projects);
    static QCoro::Task<void> runWorkspaceLoad(QPointer<CaptureRosters> self, std::shared_ptr<WorkspaceRepositoring> repository,
                                              std::shared_ptr<Load> done);
    QList<NaturalTaskResult> read(const QString& text, const QUuid& workspaceId, const QDateTime& now) const;

    std::shared_ptr<MembersRepositoring> membersRepository_;
    std::shared_ptr<ProjectRepositoring> projectRepository_;
    std::shared_ptr<WorkspaceRepositoring> workspaceRepository_;
    const Clock& clock_;
    QList<WorkspaceLite> workspaces_;
    QHash<QUuid, Stored> rosters_;
    QHash<QUuid, std::shared_ptr<Load>> inflight_;
    std::shared_ptr<Load> workspacesTask_;
    bool workspacesAsked_ = false;
};

namespace detail {
// A load in flight, owned by the cache (not by the caller that started it); settled once.
class RosterLoad : public QObject {
    Q_OBJECT
public:
    bool done = false;
    std::optional<CaptureRosters::Roster> result;
signals:
    void settled();
};

// What one waiting caller wakes on: the load settling or the caller's cancellation.
class RosterWait : public QObject {
    Q_OBJECT
signals:
    void woke();
};
}  // namespace detail

}  // namespace velmora
