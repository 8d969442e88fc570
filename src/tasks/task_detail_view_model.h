#pragma once
// The model behind one task sheet: everything about the task besides its own row (people,
// checklist, subtasks, waits-for links, files and links, comments, watchers, where it came
// from, its repeat series, its rich note), the workspace lists the sheet's menus offer, and
// every change to them. Loads never report; every other failure becomes `errorMessage` (none
// for a cancellation). Setters notify only when the value changes.
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "foundation/cancellation.h"
#include "models/ai_member.h"
#include "models/checklist_item.h"
#include "models/nudge_outcome.h"
#include "models/project.h"
#include "models/project_template.h"
#include "models/task_assignee.h"
#include "models/task_attachment.h"
#include "models/task_comment.h"
#include "models/task_dependency.h"
#include "models/task_item.h"
#include "models/task_series.h"
#include "models/workspace.h"
#include "tasks/task_rich_note.h"

namespace velmora {

class TaskRepositoring;
class TaskDetailRepositoring;
class MembersRepositoring;
class ProjectRepositoring;
class SeriesRepositoring;
class TemplateRepositoring;
class AiMemberRepositoring;
class AiRunRepositoring;
class ProjectDocsRepositoring;
class WorkspaceRepositoring;
struct Repositories;

// Sends the e-mail that tells one nudged person about the task. The app registers its e-mail
// service as the shared one; a model built without a sender uses that.
class TaskNudgeMailing {
public:
    virtual ~TaskNudgeMailing() = default;
    virtual QCoro::Task<void> sendTaskNudge(NudgeOutcome outcome, NudgeOutcome::Recipient recipient,
                                            std::optional<QUuid> workspaceId) = 0;
    static std::shared_ptr<TaskNudgeMailing> shared();
    static void setShared(std::shared_ptr<TaskNudgeMailing> mailer);
};

class TaskDetailViewModel : public QObject {
    Q_OBJECT
public:
    using RichNote = TaskRichNote;
    struct Elsewhere {
        Workspace workspace;
        QList<WorkspaceMember> members;
        QList<WorkspaceMember> newcomers;
        friend bool operator==(const Elsewhere&, const Elsewhere&) = default;
    };
    struct Collaborators {
        std::shared_ptr<TaskRepositoring> taskRepository;
        std::shared_ptr<TaskDetailRepositoring> detailRepository;
        std::shared_ptr<MembersRepositoring> membersRepository;
        std::shared_ptr<ProjectRepositoring> projectRepository;
        std::shared_ptr<SeriesRepositoring> seriesRepository;
        std::shared_ptr<TemplateRepositoring> templateRepository;
        std::shared_ptr<AiMemberRepositoring> aiMemberRepository;
        std::shared_ptr<AiRunRepositoring> aiRunRepository;
        std::shared_ptr<ProjectDocsRepositoring> projectDocsRepository;
        std::shared_ptr<TaskNudgeMailing> email;  // none: the shared sender
        std::shared_ptr<WorkspaceRepositoring> workspaceRepository;

        static Collaborators from(const Repositories& repositories);
    };

    static constexpr qint64 uploadLimit = 52'428'800;  // 50 MB; exactly this passes

    TaskDetailViewModel(QUuid openedWorkspaceId, std::optional<QUuid> currentUserId, Collaborators collaborators,
                        QObject* parent = nullptr);

    const QUuid openedWorkspaceId;
    const std::optional<QUuid> currentUserId;

    // ---- state ----
    const std::optional<QUuid>& taskId() const { return taskId_; }
    const QList<TaskAssignee>& assignees() const { return assignees_; }
    const QList<ChecklistItem>& checklist() const { return checklist_; }
    const QList<TaskItem>& subtasks() const { return subtasks_; }
    const QList<TaskDependency>& dependencies() const { return dependencies_; }
    const QList<TaskDependency>& dependents() const { return dependents_; }
    const QHash<QUuid, int>& otherBlockers() const { return otherBlockers_; }
    const QList<TaskAttachment>& attachments() const { return attachments_; }
    const QList<TaskComment>& comments() const { return comments_; }
    const QList<TaskWatcher>& watchers() const { return watchers_; }
    const std::optional<TaskEmailContext>& emailContext() const { return emailContext_; }
    const std::optional<TaskCallContext>& callContext() const { return callContext_; }
    const std::optional<TaskSeries>& series() const { return series_; }
    const std::optional<RichNote>& richNote() const { return richNote_; }
    const QList<WorkspaceMember>& members() const { return members_; }
    const QList<AiMember>& aiTeammates() const { return aiTeammates_; }
    const QList<QueuedAiReply>& thinkingAi() const { return thinkingAi_; }
    const QList<Project>& projects() const { return projects_; }
    const QList<Elsewhere>& elsewhere() const { return elsewhere_; }
    const std::optional<Workspace>& movedTo() const { return movedTo_; }
    const QList<ProjectTemplate>& templates() const { return templates_; }
    const QList<ProjectTemplate>& playbooks() const { return playbooks_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    bool isNudging() const { return isNudging_; }
    bool isUploading() const { return isUploading_; }
    bool isSavingRule() const { return isSavingRule_; }
    const std::optional<QUuid>& filingAttachmentId() const { return filingAttachmentId_; }
    const QSet<QUuid>& filedAttachmentIds() const { return filedAttachmentIds_; }

    void setErrorMessage(std::optional<QString> message);
    void setStatusMessage(std::optional<QString> message);
    // Sets the message from a failure: the user message, none for a cancellation.
    void fail(std::exception_ptr error);

    // ---- derived ----
    QUuid currentWorkspaceId() const { return movedTo_ ? movedTo_->id : openedWorkspaceId; }
    int openChecklistCount() const;
    QList<TaskDependency> openBlockers() const;
    QList<TaskDependency> openDependents() const;
    QList<TaskDependency> readyToUnlock() const;
    std::optional<Profile> memberProfile(const QUuid& userId) const;
    bool isOwnComment(const TaskComment& comment) const;
    bool isWatching() const;
    bool hasOtherAssignees() const;

    // ---- loading (never report) ----
    // A run whose token is cancelled writes nothing more.
    QCoro::Task<void> load(QUuid taskId, bool force, CancellationToken token = CancellationToken());
    QCoro::Task<void> loadRoster(CancellationToken token = CancellationToken());
    QCoro::Task<void> loadSeries(std::optional<QUuid> seriesId, CancellationToken token = CancellationToken());
    void clearDetails();

    // ---- waits-for links ----
    QCoro::Task<void> refreshDependencies();
    QCoro::Task<void> loadOtherBlockers();
    // The (waiting, waited on) pairs of every link whose waiting task is one of the ids; throws.
    QCoro::Task<QList<std::pair<QUuid, QUuid>>> dependencyEdges(QSet<QUuid> taskIds);
    QCoro::Task<void> linkDependency(QUuid waitingTaskId, QUuid blockedByTaskId);
    QCoro::Task<void> addBlocker(QUuid otherTaskId);
    QCoro::Task<void> addDependent(QUuid otherTaskId);
    QCoro::Task<void> removeBlocker(QUuid linkId);
    QCoro::Task<void> removeDependent(QUuid linkId);

    // ---- checklist ----
    QCoro::Task<void> addChecklistItem(QString title);
    QCoro::Task<void> toggleChecklistItem(QUuid itemId);
    QCoro::Task<void> removeChecklistItem(QUuid itemId);

    // ---- files and links ----
    // Local files, read one after another; a file over the limit is refused before it is read.
    QCoro::Task<void> uploadFiles(QList<QUrl> urls);
    // A file placed in the note: stored without an attachment row; answers its address, throws
    // the repository's failure.
    QCoro::Task<QUrl> uploadNoteFile(QUuid taskId, QString fileName, QByteArray bytes);
    QCoro::Task<void> addLink(QString title, QString url);
    QCoro::Task<void> removeAttachment(TaskAttachment attachment);
    QCoro::Task<void> fileAttachment(TaskAttachment attachment, Project project);

    // ---- comments, watchers, templates, nudges ----
    QCoro::Task<void> postComment(QString body, QList<QUuid> mentions);
    // Throws the repository's failure; a blank or unchanged body sends nothing.
    QCoro::Task<void> editComment(TaskComment comment, QString body);
    QCoro::Task<void> deleteComment(QUuid commentId);
    QCoro::Task<void> toggleWatching();
    QCoro::Task<void> addToTemplate(ProjectTemplate templ, TaskItem task);
    QCoro::Task<void> nudge();
    // Shows the teammates as thinking, starts each run, and refreshes the thread as each ends.
    void runAiReplies(QList<QueuedAiReply> replies, QUuid taskId);

    // The texts of a nudge's outcome.
    static QString nudgeMessage(qint64 nudgedCount, bool throttled);
    static QString overLimitMessage(const QString& fileName);

signals:
    // Any field other than the two messages.
    void changed();
    void richNoteChanged();
    void errorMessageChanged();
    void statusMessageChanged();

private:
    template <class T>
    void assign(T& field, T value);
    void setRichNote(std::optional<RichNote> note);

    Collaborators c_;
    std::optional<QUuid> taskId_;
    QList<TaskAssignee> assignees_;
    QList<ChecklistItem> checklist_;
    QList<TaskItem> subtasks_;
    QList<TaskDependency> dependencies_;
    QList<TaskDependency> dependents_;
    QHash<QUuid, int> otherBlockers_;
    QList<TaskAttachment> attachments_;
    QList<TaskComment> comments_;
    QList<TaskWatcher> watchers_;
    std::optional<TaskEmailContext> emailContext_;
    std::optional<TaskCallContext> callContext_;
    std::optional<TaskSeries> series_;
    std::optional<RichNote> richNote_;
    QList<WorkspaceMember> members_;
    QList<AiMember> aiTeammates_;
    QList<QueuedAiReply> thinkingAi_;
    QList<Project> projects_;
    QList<Elsewhere> elsewhere_;
    std::optional<Workspace> movedTo_;
    QList<ProjectTemplate> templates_;
    QList<ProjectTemplate> playbooks_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    std::optional<QString> statusMessage_;
    bool isNudging_ = false;
    bool isUploading_ = false;
    bool isSavingRule_ = false;
    std::optional<QUuid> filingAttachmentId_;
    QSet<QUuid> filedAttachmentIds_;
};

}  // namespace velmora
