#include "tasks/task_detail_view_model.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "backend/app_error.h"
#include "capture/dependency_coach.h"
#include "foundation/async.h"
#include "foundation/notification_center.h"
#include "repositories/repositories.h"
#include "tasks/section_failure.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<TaskNudgeMailing>& sharedMailer() {
    static std::shared_ptr<TaskNudgeMailing> mailer;
    return mailer;
}

bool isDone(const std::optional<DependencyTask>& task) { return task && task->status == TaskStatus::done; }

// Runs a fetch whose failure counts as "nothing".
template <class T, class F>
CancellableTask quietly(std::optional<T>& into, F fetch) {
    return [&into, fetch](CancellationToken) -> QCoro::Task<void> {
        try {
            into = co_await fetch();
        } catch (...) {
            into.reset();
        }
    };
}

}  // namespace

std::shared_ptr<TaskNudgeMailing> TaskNudgeMailing::shared() { return sharedMailer(); }
void TaskNudgeMailing::setShared(std::shared_ptr<TaskNudgeMailing> mailer) { sharedMailer() = std::move(mailer); }

TaskDetailViewModel::Collaborators TaskDetailViewModel::Collaborators::from(const Repositories& r) {
    return {r.task, r.taskDetail, r.members, r.project, r.series, r.templates, r.aiMembers, r.aiRuns, r.projectDocs,
            nullptr, r.workspace};
}

TaskDetailViewModel::TaskDetailViewModel(QUuid openedWorkspaceId, std::optional<QUuid> currentUserId,
                                         Collaborators collaborators, QObject* parent)
    : QObject(parent), openedWorkspaceId(openedWorkspaceId), currentUserId(currentUserId), c_(std::move(collaborators)) {}

template <class T>
void TaskDetailViewModel::assign(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    emit changed();
}

void TaskDetailViewModel::setErrorMessage(std::optional<QString> message) {
    if (errorMessage_ == message) return;
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

void TaskDetailViewModel::setStatusMessage(std::optional<QString> message) {
    if (statusMessage_ == message) return;
    statusMessage_ = std::move(message);
    emit statusMessageChanged();
}

void TaskDetailViewModel::fail(std::exception_ptr error) { setErrorMessage(failureText(error)); }

void TaskDetailViewModel::setRichNote(std::optional<RichNote> note) {
    if (richNote_ == note) return;
    richNote_ = std::move(note);
    emit changed();
    emit richNoteChanged();
}

// ---- derived ----

int TaskDetailViewModel::openChecklistCount() const {
    return int(std::count_if(checklist_.begin(), checklist_.end(), [](const ChecklistItem& i) { return !i.isCompleted; }));
}

QList<TaskDependency> TaskDetailViewModel::openBlockers() const {
    QList<TaskDependency> open;
    for (const TaskDependency& d : dependencies_)
        if (!isDone(d.blockedByTask)) open.append(d);
    return open;
}

QList<TaskDependency> TaskDetailViewModel::openDependents() const {
    QList<TaskDependency> open;
    for (const TaskDependency& d : dependents_)
        if (!isDone(d.dependentTask)) open.append(d);
    return open;
}

QList<TaskDependency> TaskDetailViewModel::readyToUnlock() const {
    QList<TaskDependency> ready;
    for (const TaskDependency& d : openDependents())
        if (otherBlockers_.value(d.taskId, 0) == 0) ready.append(d);
    return ready;
}

std::optional<Profile> TaskDetailViewModel::memberProfile(const QUuid& userId) const {
    for (const WorkspaceMember& m : members_)
        if (m.userId == userId) return m.profile;
    return std::nullopt;
}

bool TaskDetailViewModel::isOwnComment(const TaskComment& comment) const {
    return currentUserId && *currentUserId == comment.authorId;
}

bool TaskDetailViewModel::isWatching() const {
    if (!currentUserId) return false;
    return std::any_of(watchers_.begin(), watchers_.end(), [&](const TaskWatcher& w) { return w.userId == *currentUserId; });
}

bool TaskDetailViewModel::hasOtherAssignees() const {
    if (!currentUserId) return false;
    return std::any_of(assignees_.begin(), assignees_.end(), [&](const TaskAssignee& a) { return a.userId != *currentUserId; });
}

// ---- loading ----

void TaskDetailViewModel::clearDetails() {
    assign(assignees_, {});
    assign(checklist_, {});
    assign(subtasks_, {});
    assign(dependencies_, {});
    assign(dependents_, {});
    assign(attachments_, {});
    assign(comments_, {});
    assign(watchers_, {});
    assign(otherBlockers_, {});
    assign(emailContext_, {});
    assign(callContext_, {});
    assign(series_, {});
    setRichNote(std::nullopt);
    assign(filedAttachmentIds_, {});
}

QCoro::Task<void> TaskDetailViewModel::load(QUuid taskId, bool force, CancellationToken token) {
    if (!force && taskId_ == taskId) co_return;
    QPointer<TaskDetailViewModel> self(this);
    bool reloadRoster = false;
    if (taskId_ != taskId) {
        clearDetails();
        if (movedTo_) {
            assign(movedTo_, {});
            assign(members_, {});
            assign(aiTeammates_, {});
            assign(projects_, {});
            assign(templates_, {});
            assign(playbooks_, {});
            assign(elsewhere_, {});
            reloadRoster = true;
        }
    }
    assign(taskId_, std::optional(taskId));
    assign(isLoading_, true);
    setErrorMessage(std::nullopt);

    auto tasks = c_.taskRepository;
    auto detail = c_.detailRepository;
    std::optional<QList<TaskAssignee>> assignees;
    std::optional<QList<ChecklistItem>> checklist;
    std::optional<QList<TaskItem>> subtasks;
    std::optional<QList<TaskDependency>> dependencies, dependents;
    std::optional<QList<TaskAttachment>> attachments;
    std::optional<QList<TaskComment>> comments;
    std::optional<QList<TaskWatcher>> watchers;
    std::optional<std::optional<TaskEmailContext>> email;
    std::optional<std::optional<TaskCallContext>> call;
    std::optional<std::optional<JSONValue>> note;
    std::vector<CancellableTask> children;
    children.push_back(quietly(assignees, [=] { return tasks->fetchAssignees(taskId); }));
    children.push_back(quietly(checklist, [=] { return detail->fetchChecklist(taskId); }));
    children.push_back(quietly(subtasks, [=] { return tasks->fetchSubtasks(taskId); }));
    children.push_back(quietly(dependencies, [=] { return detail->fetchBlockers(taskId); }));
    children.push_back(quietly(dependents, [=] { return detail->fetchDependents(taskId); }));
    children.push_back(quietly(attachments, [=] { return detail->fetchAttachments(taskId); }));
    children.push_back(quietly(comments, [=] { return detail->fetchComments(taskId); }));
    children.push_back(quietly(watchers, [=] { return detail->fetchWatchers(taskId); }));
    children.push_back(quietly(email, [=] { return detail->fetchEmailContext(taskId); }));
    children.push_back(quietly(call, [=] { return detail->fetchCallContext(taskId); }));
    children.push_back(quietly(note, [=] { return tasks->fetchRichNote(taskId); }));
    try {
        co_await runConcurrently(std::move(children), token);
    } catch (...) {
        // only a cancellation reaches here: the sheet went away
    }
    if (!self || token.isCancelled()) {
        if (self) assign(isLoading_, false);
        co_return;
    }
    assign(assignees_, assignees.value_or(QList<TaskAssignee>{}));
    assign(checklist_, checklist.value_or(QList<ChecklistItem>{}));
    assign(subtasks_, subtasks.value_or(QList<TaskItem>{}));
    assign(dependencies_, dependencies.value_or(QList<TaskDependency>{}));
    assign(dependents_, dependents.value_or(QList<TaskDependency>{}));
    co_await loadOtherBlockers();
    if (!self || token.isCancelled()) co_return;
    assign(attachments_, attachments.value_or(QList<TaskAttachment>{}));
    assign(comments_, comments.value_or(QList<TaskComment>{}));
    assign(watchers_, watchers.value_or(QList<TaskWatcher>{}));
    assign(emailContext_, email.value_or(std::nullopt));
    assign(callContext_, call.value_or(std::nullopt));
    if (note) setRichNote(RichNote{taskId, *note});
    if (reloadRoster) co_await loadRoster(token);
    if (self) assign(isLoading_, false);
}

QCoro::Task<void> TaskDetailViewModel::loadRoster(CancellationToken token) {
    QPointer<TaskDetailViewModel> self(this);
    const auto stillHere = [&] { return self && !token.isCancelled(); };
    if (members_.isEmpty() && c_.membersRepository) {
        try {
            auto rows = co_await c_.membersRepository->members(currentWorkspaceId());
            if (!stillHere()) co_return;
            rows.removeIf([](const WorkspaceMember& m) { return m.profile && m.profile->kind == MemberKind::ai; });
            assign(members_, rows);
        } catch (...) {
        }
    }
    if (!stillHere()) co_return;
    if (aiTeammates_.isEmpty() && c_.aiMemberRepository) {
        try {
            auto rows = co_await c_.aiMemberRepository->aiMembers(currentWorkspaceId());
            if (!stillHere()) co_return;
            rows.removeIf([](const AiMember& m) { return !m.isActive || m.isDemo; });
            assign(aiTeammates_, rows);
        } catch (...) {
        }
    }
    if (!stillHere()) co_return;
    if (projects_.isEmpty() && c_.projectRepository) {
        try {
            auto rows = co_await c_.projectRepository->projects(currentWorkspaceId());
            if (!stillHere()) co_return;
            assign(projects_, rows);
        } catch (...) {
        }
    }
    if (!stillHere()) co_return;
    if (templates_.isEmpty() && c_.templateRepository) {
        try {
            auto rows = co_await c_.templateRepository->listProjectTemplates(currentWorkspaceId());
            if (!stillHere()) co_return;
            assign(templates_, rows);
        } catch (...) {
        }
    }
    if (!stillHere()) co_return;
    if (playbooks_.isEmpty() && c_.templateRepository) {
        try {
            auto rows = co_await c_.templateRepository->listPlaybooks(currentWorkspaceId());
            if (!stillHere()) co_return;
            assign(playbooks_, rows);
        } catch (...) {
        }
    }
}

QCoro::Task<void> TaskDetailViewModel::loadSeries(std::optional<QUuid> seriesId, CancellationToken token) {
    QPointer<TaskDetailViewModel> self(this);
    if (!seriesId || !c_.seriesRepository) {
        assign(series_, {});
        co_return;
    }
    std::optional<TaskSeries> series;
    try {
        series = co_await c_.seriesRepository->fetchSeries(*seriesId);
    } catch (...) {
        series.reset();
    }
    if (self && !token.isCancelled()) assign(series_, series);
}

// ---- waits-for links ----

QCoro::Task<void> TaskDetailViewModel::refreshDependencies() {
    if (!taskId_) co_return;
    QPointer<TaskDetailViewModel> self(this);
    const QUuid id = *taskId_;
    auto detail = c_.detailRepository;
    std::optional<QList<TaskDependency>> blockers, waiting;
    std::vector<CancellableTask> children;
    children.push_back(quietly(blockers, [=] { return detail->fetchBlockers(id); }));
    children.push_back(quietly(waiting, [=] { return detail->fetchDependents(id); }));
    co_await runConcurrently(std::move(children));
    if (!self) co_return;
    if (blockers) assign(dependencies_, *blockers);
    if (waiting) assign(dependents_, *waiting);
    co_await loadOtherBlockers();
}

QCoro::Task<void> TaskDetailViewModel::loadOtherBlockers() {
    if (!taskId_) co_return;
    QPointer<TaskDetailViewModel> self(this);
    const QUuid id = *taskId_;
    QList<QUuid> waiting;
    for (const TaskDependency& d : dependents_) waiting.append(d.taskId);
    if (waiting.isEmpty()) {
        assign(otherBlockers_, {});
        co_return;
    }
    QHash<QUuid, int> counts;
    try {
        const QList<TaskDependency> links = co_await c_.detailRepository->fetchDependencies(waiting);
        for (const QUuid& w : waiting) counts.insert(w, 0);
        for (const TaskDependency& link : links) {
            if (link.blockedByTaskId == id || isDone(link.blockedByTask)) continue;
            counts[link.taskId] += 1;
        }
    } catch (...) {
        counts.clear();
    }
    if (self) assign(otherBlockers_, counts);
}

QCoro::Task<QList<std::pair<QUuid, QUuid>>> TaskDetailViewModel::dependencyEdges(QSet<QUuid> taskIds) {
    QList<std::pair<QUuid, QUuid>> edges;
    if (taskIds.isEmpty()) co_return edges;
    // Named, not temporaries: the coroutine keeps them across the wait.
    const QList<QUuid> ids(taskIds.begin(), taskIds.end());
    const QList<TaskDependency> links = co_await c_.detailRepository->fetchDependencies(ids);
    for (const TaskDependency& link : links) edges.append({link.taskId, link.blockedByTaskId});
    co_return edges;
}

QCoro::Task<void> TaskDetailViewModel::linkDependency(QUuid waitingTaskId, QUuid blockedByTaskId) {
    QPointer<TaskDetailViewModel> self(this);
    bool loop = false;
    std::exception_ptr failure;
    try {
        // Named, not a temporary: a temporary inside a co_await is destroyed twice by GCC 12.
        DependencyCoach::EdgeLookup edges = [self](QSet<QUuid> ids) -> QCoro::Task<QList<std::pair<QUuid, QUuid>>> {
            if (!self) throw AppError::cancelled();
            co_return co_await self->dependencyEdges(ids);
        };
        loop = co_await DependencyCoach::wouldCycle(waitingTaskId, blockedByTaskId, edges);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        fail(failure);
        co_return;
    }
    if (loop) {
        setErrorMessage(u"Those two would wait on each other, so I didn't link them."_s);
        co_return;
    }
    try {
        co_await c_.detailRepository->addDependency(waitingTaskId, blockedByTaskId, currentUserId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self) fail(failure);
        co_return;
    }
    NotificationCenter::defaultCenter().post(notifications::velmoraLinksChanged);
    if (self) co_await refreshDependencies();
}

QCoro::Task<void> TaskDetailViewModel::addBlocker(QUuid otherTaskId) {
    if (!taskId_ || otherTaskId == *taskId_) co_return;
    co_await linkDependency(*taskId_, otherTaskId);
}

QCoro::Task<void> TaskDetailViewModel::addDependent(QUuid otherTaskId) {
    if (!taskId_ || otherTaskId == *taskId_) co_return;
    co_await linkDependency(otherTaskId, *taskId_);
}

QCoro::Task<void> TaskDetailViewModel::removeBlocker(QUuid linkId) {
    QPointer<TaskDetailViewModel> self(this);
    const QList<TaskDependency> snapshot = dependencies_;
    QList<TaskDependency> rest = snapshot;
    rest.removeIf([&](const TaskDependency& d) { return d.id == linkId; });
    assign(dependencies_, rest);
    try {
        co_await c_.detailRepository->deleteDependency(linkId);
        NotificationCenter::defaultCenter().post(notifications::velmoraLinksChanged);
    } catch (...) {
        if (self) {
            assign(dependencies_, snapshot);
            fail(std::current_exception());
        }
    }
}

QCoro::Task<void> TaskDetailViewModel::removeDependent(QUuid linkId) {
    QPointer<TaskDetailViewModel> self(this);
    const QList<TaskDependency> snapshot = dependents_;
    QList<TaskDependency> rest = snapshot;
    rest.removeIf([&](const TaskDependency& d) { return d.id == linkId; });
    assign(dependents_, rest);
    try {
        co_await c_.detailRepository->deleteDependency(linkId);
        NotificationCenter::defaultCenter().post(notifications::velmoraLinksChanged);
    } catch (...) {
        if (self) {
            assign(dependents_, snapshot);
            fail(std::current_exception());
        }
    }
}

// ---- checklist ----

QCoro::Task<void> TaskDetailViewModel::addChecklistItem(QString title) {
    const QString trimmed = title.trimmed();
    if (!taskId_ || trimmed.isEmpty()) co_return;
    QPointer<TaskDetailViewModel> self(this);
    try {
        const ChecklistItemInsert insert{*taskId_, trimmed, qint64(checklist_.size())};
        const ChecklistItem stored = co_await c_.detailRepository->addChecklistItem(insert);
        if (!self) co_return;
        QList<ChecklistItem> next = checklist_;
        next.append(stored);
        assign(checklist_, next);
    } catch (...) {
        if (self) fail(std::current_exception());
    }
}

QCoro::Task<void> TaskDetailViewModel::toggleChecklistItem(QUuid itemId) {
    const auto at = std::find_if(checklist_.begin(), checklist_.end(), [&](const ChecklistItem& i) { return i.id == itemId; });
    if (at == checklist_.end()) co_return;
    QPointer<TaskDetailViewModel> self(this);
    const ChecklistItem kept = *at;
    const bool completed = !kept.isCompleted;
    checklist_[at - checklist_.begin()].isCompleted = completed;
    emit changed();
    const auto putBack = [&](const ChecklistItem& item) {
        for (ChecklistItem& i : checklist_)
            if (i.id == itemId) {
                i = item;
                emit changed();
                return;
            }
    };
    try {
        const ChecklistItem stored = co_await c_.detailRepository->setChecklistItemCompletion(completed, itemId);
        if (self) putBack(stored);
    } catch (...) {
        if (self) {
            putBack(kept);
            fail(std::current_exception());
        }
    }
}

QCoro::Task<void> TaskDetailViewModel::removeChecklistItem(QUuid itemId) {
    QPointer<TaskDetailViewModel> self(this);
    const QList<ChecklistItem> snapshot = checklist_;
    QList<ChecklistItem> rest = snapshot;
    rest.removeIf([&](const ChecklistItem& i) { return i.id == itemId; });
    assign(checklist_, rest);
    try {
        co_await c_.detailRepository->deleteChecklistItem(itemId);
    } catch (...) {
        if (self) {
            assign(checklist_, snapshot);
            fail(std::current_exception());
        }
    }
}

// ---- files and links ----

QString TaskDetailViewModel::overLimitMessage(const QString& fileName) {
    return u"\""_s + fileName + u"\" is over the 50 MB limit."_s;
}

QCoro::Task<QUrl> TaskDetailViewModel::uploadNoteFile(QUuid taskId, QString fileName, QByteArray bytes) {
    auto repository = c_.detailRepository;
    co_return co_await repository->uploadNoteFile(taskId, std::move(fileName), std::move(bytes));
}

QCoro::Task<void> TaskDetailViewModel::uploadFiles(QList<QUrl> urls) {
    if (!taskId_ || urls.isEmpty()) co_return;
    QPointer<TaskDetailViewModel> self(this);
    const QUuid id = *taskId_;
    assign(isUploading_, true);
    for (const QUrl& url : urls) {
        const QString name = url.fileName();
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
        // The size comes first so a huge file is never read into memory.
        const QFileInfo info(path);
        if (info.exists() && info.size() > uploadLimit) {
            setErrorMessage(overLimitMessage(name));
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            setErrorMessage(AppError::invalidInput(u"Couldn't read \""_s + name + u"\"."_s).userMessage());
            continue;
        }
        const QByteArray data = file.read(uploadLimit + 1);
        if (data.size() > uploadLimit) {
            setErrorMessage(overLimitMessage(name));
            continue;
        }
        try {
            const TaskAttachment stored = co_await c_.detailRepository->uploadAttachment(id, name, data, currentUserId);
            if (!self) co_return;
            QList<TaskAttachment> next = attachments_;
            next.prepend(stored);
            assign(attachments_, next);
        } catch (...) {
            if (self) {
                fail(std::current_exception());
            }
        }
    }
    assign(isUploading_, false);
}

QCoro::Task<void> TaskDetailViewModel::addLink(QString title, QString url) {
    const QString address = url.trimmed();
    if (!taskId_ || address.isEmpty()) co_return;
    const QString name = title.trimmed().isEmpty() ? address : title.trimmed();
    QPointer<TaskDetailViewModel> self(this);
    try {
        const TaskAttachment stored = co_await c_.detailRepository->addLink(*taskId_, name, address, currentUserId);
        if (!self) co_return;
        QList<TaskAttachment> next = attachments_;
        next.prepend(stored);
        assign(attachments_, next);
    } catch (...) {
        if (self) fail(std::current_exception());
    }
}

QCoro::Task<void> TaskDetailViewModel::removeAttachment(TaskAttachment attachment) {
    QPointer<TaskDetailViewModel> self(this);
    const QList<TaskAttachment> snapshot = attachments_;
    QList<TaskAttachment> rest = snapshot;
    rest.removeIf([&](const TaskAttachment& a) { return a.id == attachment.id; });
    assign(attachments_, rest);
    try {
        co_await c_.detailRepository->deleteAttachment(attachment);
    } catch (...) {
        if (self) {
            assign(attachments_, snapshot);
            fail(std::current_exception());
        }
    }
}

QCoro::Task<void> TaskDetailViewModel::fileAttachment(TaskAttachment attachment, Project project) {
    QPointer<TaskDetailViewModel> self(this);
    assign(filingAttachmentId_, std::optional(attachment.id));
    try {
        const auto filed = co_await c_.projectDocsRepository->copyTaskAttachment(attachment, project.id, currentUserId);
        if (!self) co_return;
        QSet<QUuid> ids = filedAttachmentIds_;
        ids.insert(attachment.id);
        assign(filedAttachmentIds_, ids);
        if (filed)
            setStatusMessage(u"\""_s + attachment.fileName + u"\" is in "_s + project.name + u" documents."_s);
        else
            setStatusMessage(project.name + u" already has a document called \""_s + attachment.fileName + u"\"."_s);
    } catch (...) {
        if (self) {
            fail(std::current_exception());
        }
    }
    assign(filingAttachmentId_, {});
}

// ---- comments, watchers, templates, nudges ----

QCoro::Task<void> TaskDetailViewModel::postComment(QString body, QList<QUuid> mentions) {
    const QString text = body.trimmed();
    if (!taskId_ || text.isEmpty()) co_return;
    QPointer<TaskDetailViewModel> self(this);
    const QUuid id = *taskId_;
    try {
        const QList<QueuedAiReply> replies = co_await c_.detailRepository->postComment(id, text, mentions);
        const QList<TaskComment> thread = co_await c_.detailRepository->fetchComments(id);
        if (!self) co_return;
        assign(comments_, thread);
        runAiReplies(replies, id);
    } catch (...) {
        if (self) fail(std::current_exception());
    }
}

QCoro::Task<void> TaskDetailViewModel::editComment(TaskComment comment, QString body) {
    const QString text = body.trimmed();
    if (text.isEmpty() || text == comment.body) co_return;
    QPointer<TaskDetailViewModel> self(this);
    TaskComment stored = co_await c_.detailRepository->editComment(comment.id, text);
    if (!self) co_return;
    for (TaskComment& c : comments_) {
        if (c.id != comment.id) continue;
        if (!stored.author) stored.author = c.author;
        c = stored;
        emit changed();
        break;
    }
}

QCoro::Task<void> TaskDetailViewModel::deleteComment(QUuid commentId) {
    QPointer<TaskDetailViewModel> self(this);
    const QList<TaskComment> snapshot = comments_;
    QList<TaskComment> rest = snapshot;
    rest.removeIf([&](const TaskComment& c) { return c.id == commentId; });
    assign(comments_, rest);
    try {
        co_await c_.detailRepository->deleteComment(commentId);
    } catch (...) {
        if (self) {
            assign(comments_, snapshot);
            fail(std::current_exception());
        }
    }
}

QCoro::Task<void> TaskDetailViewModel::toggleWatching() {
    if (!taskId_ || !currentUserId) co_return;
    QPointer<TaskDetailViewModel> self(this);
    const QUuid id = *taskId_;
    try {
        if (isWatching())
            co_await c_.detailRepository->removeWatcher(id, *currentUserId);
        else
            co_await c_.detailRepository->addWatcher(id, *currentUserId, currentUserId);
        const QList<TaskWatcher> rows = co_await c_.detailRepository->fetchWatchers(id);
        if (self) assign(watchers_, rows);
    } catch (...) {
        if (self) fail(std::current_exception());
    }
}

QCoro::Task<void> TaskDetailViewModel::addToTemplate(ProjectTemplate templ, TaskItem task) {
    QPointer<TaskDetailViewModel> self(this);
    try {
        co_await c_.templateRepository->addReviewTask(task.title, task.description, task.priority, task.estimatedMinutes, templ.id);
        if (self) setStatusMessage(u"Added to “"_s + templ.name + u"”. Organize it there when you're ready."_s);
    } catch (...) {
        if (self) fail(std::current_exception());
    }
}

QString TaskDetailViewModel::nudgeMessage(qint64 nudgedCount, bool throttled) {
    if (nudgedCount >= 2) return u"Nudge sent to "_s + QString::number(nudgedCount) + u" people."_s;
    if (nudgedCount == 1) return u"Nudge sent. They got a notification and an email."_s;
    return throttled ? u"Already nudged recently. Give them a little time."_s : u"No teammate to nudge on this task."_s;
}

QCoro::Task<void> TaskDetailViewModel::nudge() {
    if (!taskId_ || isNudging_) co_return;
    QPointer<TaskDetailViewModel> self(this);
    assign(isNudging_, true);
    const QUuid workspace = currentWorkspaceId();
    try {
        const NudgeOutcome outcome = co_await c_.taskRepository->nudgeTask(*taskId_);
        const std::shared_ptr<TaskNudgeMailing> mailer = c_.email ? c_.email : TaskNudgeMailing::shared();
        for (const NudgeOutcome::Recipient& recipient : outcome.recipients) {
            if (!mailer) break;
            try {
                co_await mailer->sendTaskNudge(outcome, recipient, workspace);
            } catch (...) {
                // the in-app notification went out; a failed e-mail is not the user's to fix
            }
        }
        if (self) setStatusMessage(nudgeMessage(outcome.nudgedCount, outcome.throttled));
    } catch (...) {
        if (self) fail(std::current_exception());
    }
    if (self) assign(isNudging_, false);
}

void TaskDetailViewModel::runAiReplies(QList<QueuedAiReply> replies, QUuid taskId) {
    if (replies.isEmpty()) return;
    assign(thinkingAi_, thinkingAi_ + replies);
    for (const QueuedAiReply& reply : replies) {
        [](QPointer<TaskDetailViewModel> self, std::shared_ptr<AiRunRepositoring> runs,
           std::shared_ptr<TaskDetailRepositoring> detail, QueuedAiReply reply, QUuid taskId) -> QCoro::Task<void> {
            try {
                if (runs) co_await runs->runAiMember(reply.runId);
            } catch (...) {
            }
            std::optional<QList<TaskComment>> thread;
            try {
                thread = co_await detail->fetchComments(taskId);
            } catch (...) {
            }
            if (!self || self->taskId_ != taskId) co_return;
            QList<QueuedAiReply> rest = self->thinkingAi_;
            rest.removeIf([&](const QueuedAiReply& r) { return r.runId == reply.runId; });
            self->assign(self->thinkingAi_, rest);
            if (thread) self->assign(self->comments_, *thread);
        }(this, c_.aiRunRepository, c_.detailRepository, reply, taskId);
    }
}

}  // namespace velmora
