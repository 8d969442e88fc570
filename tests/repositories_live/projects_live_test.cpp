// Projects, documents, knowledge, playbook runs, the timeline and AI member pages against the
// local backend, with an outsider trying the same.
#include <gtest/gtest.h>

#include "repositories/member_page_repository.h"
#include "repositories/repository_support.h"
#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct ProjectsLive : test::LiveRepositories {
    QUuid workspaceId() const { return QUuid(workspace); }
};

TEST_F(ProjectsLive, ProjectsListArchiveCompleteAndDelete) {
    ProjectRepositoring& projects = *owner.repos.project;
    const Project second = test::finish(projects.createProject(ProjectInsert{.workspaceId = workspaceId(), .name = u"Second"_s,
                                                                             .color = u"#ff0000"_s, .position = 1}));
    test::finish(projects.setArchived(true, second.id));
    EXPECT_EQ(test::finish(projects.projects(workspaceId())).size(), 1);
    const QList<Project> all = test::finish(projects.allProjects(workspaceId()));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id, second.id) << "positioned first, unpositioned last";
    const Project completed = test::finish(projects.setCompleted(true, project));
    EXPECT_TRUE(completed.completedAt);
    EXPECT_FALSE(test::finish(projects.setCompleted(false, project)).completedAt);
    test::finish(projects.deleteProject(second.id));
    test::failureOf(projects.project(second.id));
    test::finish(projects.deleteProject(second.id));  // nothing left to delete is no failure

    const test::Person outsider = test::Person::signUp();
    EXPECT_TRUE(test::finish(outsider.repos.project->projectsInWorkspaces({workspaceId()})).isEmpty());
    test::failureOf(outsider.repos.project->project(project));
    test::failureOf(outsider.repos.project->setArchived(true, project));
}

TEST_F(ProjectsLive, KnowledgeFilesCarryTheirTextAndLinksTheirAddress) {
    KnowledgeRepositoring& knowledge = *owner.repos.knowledge;
    const KnowledgeEntry entry = test::finish(knowledge.createEntry(
        KnowledgeEntryInsert{.workspaceId = workspaceId(), .title = u"Launch notes"_s, .body = u""_s, .type = u"note"_s}));
    const KnowledgeAttachment file =
        test::finish(knowledge.uploadAttachment(entry.id, u"Plan (final).md"_s, QByteArray("# Launch\n\nShip on   Friday"), owner.id()));
    EXPECT_EQ(file.textStatus, KnowledgeTextStatus::ok);
    EXPECT_EQ(file.fileName, u"Plan (final).md"_s);
    EXPECT_TRUE(file.fileUrl.contains(u"/storage/v1/object/public/attachments/knowledge/"_s));
    EXPECT_EQ(test::finish(knowledge.search(workspaceId(), u"friday"_s, {})).size(), 1) << "found by the file's text";

    const KnowledgeAttachment link = test::finish(knowledge.addLink(entry.id, u""_s, u"https://example.com/spec"_s, std::nullopt));
    EXPECT_EQ(link.fileName, u"https://example.com/spec"_s);
    EXPECT_EQ(test::finish(knowledge.attachments({entry.id})).size(), 2);
    test::finish(knowledge.deleteAttachment(file));
    const test::BackendReply gone = test::backendCall("GET", u"/storage/v1/object/public/attachments/"_s +
                                                          *attachmentObjectPath(file.fileUrl));
    EXPECT_EQ(gone.status, 404) << "the stored file went with its row";
    EXPECT_EQ(test::finish(knowledge.attachments({entry.id})).size(), 1);

    const KnowledgeTag ops = test::finish(knowledge.createTag(KnowledgeTagInsert{.workspaceId = workspaceId(), .name = u"Ops"_s,
                                                                                 .slug = u"ops"_s, .color = u"#111111"_s}));
    const KnowledgeTag again = test::finish(knowledge.createTag(KnowledgeTagInsert{.workspaceId = workspaceId(), .name = u"Operations"_s,
                                                                                   .slug = u"ops"_s, .color = u"#222222"_s}));
    EXPECT_EQ(again.id, ops.id);
    EXPECT_EQ(again.name, u"Operations"_s);
    test::finish(knowledge.setEntryTags(entry.id, {ops.id}));
    EXPECT_EQ(test::finish(knowledge.entryTags({entry.id})).size(), 1);
    test::finish(knowledge.setEntryTags(entry.id, {}));
    EXPECT_TRUE(test::finish(knowledge.entryTags({entry.id})).isEmpty());
}

TEST_F(ProjectsLive, DocumentsCopyTaskFilesOnceByName) {
    const QUuid task = QUuid(test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s,
                                        QJsonObject{{u"project_id"_s, uuidUpper(project)}, {u"title"_s, u"T"_s}})
                                 .toArray()
                                 .first()[u"id"_s]
                                 .toString());
    const QString taskPath = uuidLower(task) + u"/1-brief.txt"_s;
    const test::BackendReply uploaded = test::backendCall("POST", u"/storage/v1/object/attachments/"_s + taskPath, owner.user.accessToken, "brief");
    ASSERT_LT(uploaded.status, 300) << uploaded.body.constData();
    const TaskAttachment attachment{.id = task, .taskId = task, .fileName = u"brief.txt"_s,
                                    .fileUrl = test::localBackend()->url + u"/storage/v1/object/public/attachments/"_s + taskPath,
                                    .fileSize = 5, .fileType = AttachmentType::file, .mimeType = u"text/plain"_s};
    ProjectDocsRepositoring& docs = *owner.repos.projectDocs;
    const std::optional<ProjectAttachment> copied = test::finish(docs.copyTaskAttachment(attachment, project, owner.id()));
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->fileUrl.contains(u"/attachments/project/"_s + uuidLower(project) + u"/"_s));
    EXPECT_EQ(test::backendCall("GET", QUrl(copied->fileUrl).path()).body, "brief");
    EXPECT_FALSE(test::finish(docs.copyTaskAttachment(attachment, project, owner.id()))) << "the project already has that name";
    EXPECT_EQ(test::finish(docs.attachments(project)).size(), 1);
    test::finish(docs.deleteAttachment(*copied));
    EXPECT_TRUE(test::finish(docs.attachments(project)).isEmpty());
    EXPECT_EQ(test::finish(docs.updateDescription(u"The brief"_s, project)).description, u"The brief"_s);
}

TEST_F(ProjectsLive, TimelinePlaybooksAndMemberPages) {
    TimelineRepositoring& timeline = *owner.repos.timeline;
    const Project other = test::finish(owner.repos.project->createProject(ProjectInsert{.workspaceId = workspaceId(), .name = u"O"_s, .color = u"#000"_s}));
    test::finish(timeline.addProjectDependency(project, other.id, owner.id()));
    EXPECT_EQ(test::finish(timeline.fetchProjectDependencies({project})).size(), 1);
    test::finish(timeline.removeProjectDependency(project, other.id));
    EXPECT_TRUE(test::finish(timeline.fetchProjectDependencies({project})).isEmpty());
    test::finish(timeline.setProjectGraphY(project, 42.5));
    const Project dated = test::finish(timeline.updateProjectDates(project, QDateTime(QDate(2025, 3, 3), QTime(23, 30), Qt::UTC), std::nullopt));
    EXPECT_EQ(dated.startDate, QDateTime(QDate(2025, 3, 3), QTime(0, 0), Qt::UTC));
    // An outsider's canvas move is dropped without a word and changes nothing.
    test::finish(test::Person::signUp().repos.timeline->setProjectGraphY(project, 7));

    test::rest(owner.user.accessToken, "POST", u"/rest/v1/playbook_runs"_s,
               QJsonObject{{u"workspace_id"_s, workspace}, {u"project_id"_s, uuidUpper(project)}, {u"name"_s, u"Onboarding"_s}});
    PlaybookRepositoring& playbooks = *owner.repos.playbooks;
    QList<PlaybookRunSummary> runs = test::finish(playbooks.listRuns(workspaceId(), true));
    ASSERT_EQ(runs.size(), 1);
    test::finish(playbooks.setPaused(true, runs[0].id));
    test::finish(playbooks.dismissRun(runs[0].id));
    runs = test::finish(playbooks.listRuns(workspaceId(), true));
    EXPECT_TRUE(runs[0].isPaused);
    EXPECT_TRUE(runs[0].dismissedAt);
    EXPECT_TRUE(test::finish(playbooks.listRuns(workspaceId(), false)).isEmpty()) << "dismissed runs are left out";
    test::finish(playbooks.deleteRun(runs[0].id));
    EXPECT_TRUE(test::finish(playbooks.listRuns(workspaceId(), true)).isEmpty());

    SupabaseMemberPageRepository pages(*owner.client);
    EXPECT_FALSE(test::finish(pages.credits(workspaceId(), owner.id()))) << "no credits are counted locally";
    const std::optional<AiRoleSamples> writer = test::finish(pages.roleSamples(u"wRITER"_s));
    ASSERT_TRUE(writer);
    EXPECT_FALSE(writer->sampleTasks.isEmpty());
    EXPECT_FALSE(test::finish(pages.roleSamples(u"Writ"_s)));
    EXPECT_TRUE(test::finish(pages.feedback(workspaceId(), owner.id())).isEmpty());
    const test::Person outsider = test::Person::signUp();
    SupabaseMemberPageRepository outsiderPages(*outsider.client);
    test::failureOf(outsiderPages.credits(workspaceId(), owner.id()));
    EXPECT_TRUE(test::finish(outsiderPages.roleSamples(u"Writer"_s))) << "presets are for anyone signed in";
    EXPECT_EQ(test::finish(owner.repos.project->project(project)).graphY, 42.5);
}

}  // namespace
}  // namespace velmora
