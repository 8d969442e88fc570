#include "capture/capture_rosters.h"

#include "capture/regex_cache.h"
#include "capture/task_sentence_people.h"
#include "capture/task_sentence_reader.h"
#include "foundation/async.h"
#include "repositories/members_repository.h"
#include "repositories/project_repository.h"
#include "repositories/repositories.h"
#include "repositories/workspace_repository.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

// A "#" at the start or after white space, then a letter or digit: the text names a project.
bool hasProjectMarker(const QString& text) {
    const auto marker = Rx::Cache::regex(uR"re((?:^|\s)#[\p{L}\d])re"_s, QRegularExpression::CaseInsensitiveOption);
    return marker && marker->match(text).hasMatch();
}

// Waits until the load settles or `cancel` fires, whichever comes first.
QCoro::Task<void> settledOrCancelled(std::shared_ptr<detail::RosterLoad> load, CancellationToken cancel) {
    if (load->done) co_return;
    cancel.throwIfCancelled();
    detail::RosterWait wait;
    QObject::connect(load.get(), &detail::RosterLoad::settled, &wait, &detail::RosterWait::woke);
    const CancellationRegistration registration =
        cancel.onCancel([guard = QPointer<detail::RosterWait>(&wait)] {
            if (guard) emit guard->woke();
        });
    co_await qCoro(&wait, &detail::RosterWait::woke);
    cancel.throwIfCancelled();
}

}  // namespace

QList<ProjectLite> CaptureRosters::Roster::projectLites() const {
    QList<ProjectLite> out;
    for (const Project& project : projects) {
        if (!project.archived) out.append({project.id, project.name});
    }
    return out;
}

CaptureRosters::CaptureRosters(std::shared_ptr<MembersRepositoring> members, std::shared_ptr<ProjectRepositoring> projects,
                               std::shared_ptr<WorkspaceRepositoring> workspaces, const Clock& clock, QObject* parent)
    : QObject(parent),
      membersRepository_(std::move(members)),
      projectRepository_(std::move(projects)),
      workspaceRepository_(std::move(workspaces)),
      clock_(clock) {}

CaptureRosters::~CaptureRosters() = default;

std::unique_ptr<CaptureRosters> CaptureRosters::from(const Repositories& repositories, bool withWorkspaces) {
    return std::make_unique<CaptureRosters>(repositories.members, repositories.project,
                                            withWorkspaces ? repositories.workspace : nullptr);
}

std::optional<CaptureRosters::Roster> CaptureRosters::cachedRoster(const QUuid& workspaceId) const {
    const auto stored = rosters_.constFind(workspaceId);
    if (stored == rosters_.cend()) return std::nullopt;
    return stored->roster;
}

QCoro::Task<std::optional<CaptureRosters::Roster>> CaptureRosters::roster(QUuid workspaceId, bool force,
                                                                          CancellationToken cancel) {
    if (!force) {
        if (const auto stored = rosters_.constFind(workspaceId); stored != rosters_.cend()) {
            const double age = double(stored->loadedAt.msecsTo(clock_.now())) / 1000.0;
            if (age < maxAge) co_return std::optional<Roster>(stored->roster);
        }
    }
    if (const auto running = inflight_.value(workspaceId)) {
        co_await settledOrCancelled(running, cancel);
        co_return std::optional<Roster>(running->result);
    }
    auto load = std::make_shared<Load>();
    inflight_.insert(workspaceId, load);
    runLoad(QPointer<CaptureRosters>(this), workspaceId, load, membersRepository_, projectRepository_);
    QPointer<CaptureRosters> self(this);
    co_await settledOrCancelled(load, cancel);
    if (load->result) co_return std::optional<Roster>(load->result);
    if (!self) co_return std::nullopt;
    co_return cachedRoster(workspaceId);
}

QCoro::Task<void> CaptureRosters::runLoad(QPointer<CaptureRosters> self, QUuid workspaceId, std::shared_ptr<Load> load,
                                          std::shared_ptr<MembersRepositoring> members,
                                          std::shared_ptr<ProjectRepositoring> projects) {
    load->result = co_await loadRoster(workspaceId, std::move(members), std::move(projects));
    // Stored here rather than by the caller that started the load, so a caller that stops
    // waiting does not lose the roster.
    if (self) {
        if (load->result) self->rosters_.insert(workspaceId, {*load->result, self->clock_.now()});
        if (self->inflight_.value(workspaceId) == load) self->inflight_.remove(workspaceId);
    }
    load->done = true;
    emit load->settled();
}

QCoro::Task<std::optional<CaptureRosters::Roster>> CaptureRosters::loadRoster(QUuid workspaceId,
                                                                              std::shared_ptr<MembersRepositoring> members,
                                                                              std::shared_ptr<ProjectRepositoring> projects) {
    std::optional<QList<WorkspaceMember>> memberRows;
    std::optional<QList<Project>> projectRows;
    // Each read drops its own failure; the two run side by side.
    CancellableTask readMembers = [&](CancellationToken) -> QCoro::Task<void> {
        try {
            memberRows = co_await members->members(workspaceId);
        } catch (...) {
        }
    };
    CancellableTask readProjects = [&](CancellationToken) -> QCoro::Task<void> {
        try {
            projectRows = co_await projects->projects(workspaceId);
        } catch (...) {
        }
    };
    std::vector<CancellableTask> reads{readMembers, readProjects};
    co_await runConcurrently(std::move(reads));
    if (!projectRows || projectRows->isEmpty()) co_return std::nullopt;
    Roster roster;
    for (const WorkspaceMember& row : memberRows.value_or(QList<WorkspaceMember>())) {
        MemberLite member = memberLite(row);
        if (member.kind == MemberKind::ai) roster.aiMemberIds.insert(member.userId);
        roster.members.append(std::move(member));
    }
    roster.projects = *projectRows;
    co_return roster;
}

MemberLite CaptureRosters::memberLite(const WorkspaceMember& member) {
    const std::optional<Profile>& profile = member.profile;
    return {
        .userId = member.userId,
        .fullName = profile ? profile->fullName : std::nullopt,
        .email = profile ? profile->email : QString(),
        .kind = profile ? profile->kind : MemberKind::human,
        .nickname = member.nickname,
        .timeZone = profile ? profile->timezone : std::nullopt,
    };
}

QCoro::Task<void> CaptureRosters::loadWorkspaces() {
    if (workspacesTask_) {
        const std::shared_ptr<Load> running = workspacesTask_;
        co_await settledOrCancelled(running, CancellationToken());
        co_return;
    }
    if (workspacesAsked_ || !workspaceRepository_) co_return;
    workspacesAsked_ = true;
    auto done = std::make_shared<Load>();
    workspacesTask_ = done;
    runWorkspaceLoad(QPointer<CaptureRosters>(this), workspaceRepository_, done);
    QPointer<CaptureRosters> self(this);
    co_await settledOrCancelled(done, CancellationToken());
    if (self && workspacesTask_ == done) workspacesTask_.reset();
}

QCoro::Task<void> CaptureRosters::runWorkspaceLoad(QPointer<CaptureRosters> self,
                                                   std::shared_ptr<WorkspaceRepositoring> repository,
                                                   std::shared_ptr<Load> done) {
    QList<Workspace> list;
    try {
        list = co_await repository->fetchMyWorkspaces();
    } catch (...) {
        // An empty list: the next call reads again.
    }
    if (self) {
        QList<WorkspaceLite> lites;
        for (const Workspace& workspace : list) lites.append({workspace.id, workspace.name});
        self->workspaces_ = lites;
        if (list.isEmpty()) self->workspacesAsked_ = false;
    }
    done->done = true;
    emit done->settled();
}

ParseOptions CaptureRosters::parseOptions(const QUuid& workspaceId, const QDateTime& now) const {
    ParseOptions options;
    if (const auto stored = cachedRoster(workspaceId)) {
        options.members = stored->members;
        options.projects = stored->projectLites();
    }
    options.workspaces = workspaces_;
    options.now = now;
    return options;
}

QList<NaturalTaskResult> CaptureRosters::read(const QString& text, const QUuid& workspaceId, const QDateTime& now) const {
    return NaturalLanguageTask::parseChain(text, parseOptions(workspaceId, now));
}

QCoro::Task<CaptureRosters::Resolved> CaptureRosters::resolve(QString text, QUuid currentWorkspaceId, QDateTime now) {
    QPointer<CaptureRosters> self(this);
    co_await loadWorkspaces();
    if (!self) co_return Resolved{{}, currentWorkspaceId, std::nullopt};
    co_await roster(currentWorkspaceId);
    if (!self) co_return Resolved{{}, currentWorkspaceId, std::nullopt};

    QUuid target = currentWorkspaceId;
    QList<NaturalTaskResult> segments = read(text, target, now);
    const auto named = std::find_if(segments.cbegin(), segments.cend(),
                                    [](const NaturalTaskResult& segment) { return segment.workspace.has_value(); });
    if (named != segments.cend() && named->workspace->id != currentWorkspaceId) {
        target = named->workspace->id;
        co_await roster(target);
        if (!self) co_return Resolved{{}, target, std::nullopt};
        segments = read(text, target, now);
    }

    const std::optional<Roster> stored = cachedRoster(target);
    bool refresh = !stored;
    if (!refresh && hasProjectMarker(text)) {
        refresh = std::none_of(segments.cbegin(), segments.cend(),
                               [](const NaturalTaskResult& segment) { return segment.project.has_value(); });
    }
    if (!refresh) refresh = !NaturalLanguageTask::mentions(text, stored->members).isEmpty();
    if (!refresh) co_return Resolved{segments, target, stored};

    co_await roster(target, true);
    if (!self) co_return Resolved{segments, target, std::nullopt};
    co_return Resolved{read(text, target, now), target, cachedRoster(target)};
}

}  // namespace velmora
