// Projects, their documents, playbook runs, the timeline and time given back: request shapes,
// time formats, the local-write count and the storage paths.
#include <gtest/gtest.h>

#include "models/model_test_support.h"
#include "repositories/repository_test_support.h"
#include "repositories/time_back_repository.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid workspaceA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid workspaceB = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-00000000000b}"_s);
const QUuid projectId = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);
const QUuid otherProject = QUuid::fromString(u"{cccccccc-0000-4000-8000-0000000000c2}"_s);
const QUuid rowId = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-00000000000e}"_s);
const QUuid personId = QUuid::fromString(u"{dddddddd-0000-4000-8000-00000000000d}"_s);

QByteArray projectRow() {
    return R"({"id":"CCCCCCCC-0000-4000-8000-00000000000C","workspace_id":"AAAAAAAA-0000-4000-8000-00000000000A","name":"Launch"})";
}

struct ProjectsTest : test::RepositoryHarness {
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
};

TEST_F(ProjectsTest, ReadsFilterAndOrderAsAsked) {
    ProjectRepositoring& projects = *bundle.project;
    const qint64 before = changes();
    EXPECT_TRUE(test::finish(projects.projectsInWorkspaces({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());
    test::finish(projects.projects(workspaceA));
    test::finish(projects.allProjects(workspaceA));
    test::finish(projects.projectsInWorkspaces({workspaceA, workspaceB}));
    test::finish(projects.projectsFromTemplate(rowId));
    reply(projectRow());
    EXPECT_EQ(test::finish(projects.project(projectId)).name, u"Launch"_s);
    const QString a = uuidUpper(workspaceA);
    EXPECT_EQ(lines(), (QStringList{
                           u"GET projects?select=*&workspace_id=eq."_s + a + u"&archived=eq.false&order=position.asc.nullslast"_s,
                           u"GET projects?select=*&workspace_id=eq."_s + a + u"&order=position.asc.nullslast"_s,
                           u"GET projects?select=*&workspace_id=in.("_s + a + u","_s + uuidUpper(workspaceB) +
                               u")&order=position.asc.nullslast"_s,
                           u"GET projects?select=*&template_id=eq."_s + uuidUpper(rowId) + u"&is_inbox=eq.false"_s,
                           u"GET projects?select=*&id=eq."_s + uuidUpper(projectId),
                       }));
    EXPECT_EQ(changes(), before) << "reads count nothing";
}

TEST_F(ProjectsTest, EveryWriteCountsOnceEvenWhenItFails) {
    ProjectRepositoring& projects = *bundle.project;
    const qint64 before = changes();
    reply(projectRow());
    test::finish(projects.setCompleted(true, projectId));
    reply(projectRow());
    test::finish(projects.setCompleted(false, projectId));
    reply(projectRow());
    test::finish(projects.setArchived(true, projectId));
    reply(projectRow());
    test::finish(projects.updateProject(ProjectUpdate{.name = u"Launch"_s, .color = u"#000000"_s}, projectId));
    refuse();
    test::failureOf(projects.createProject(ProjectInsert{.workspaceId = workspaceA, .name = u"New"_s, .color = u"#fff"_s}));
    test::finish(projects.deleteProject(projectId));
    EXPECT_EQ(changes(), before + 6);

    EXPECT_EQ(body(0), (QJsonObject{{u"completed_at"_s, u"2025-03-01T09:30:00Z"_s}})) << "whole seconds, Z";
    EXPECT_EQ(body(1), (QJsonObject{{u"completed_at"_s, QJsonValue::Null}}));
    EXPECT_EQ(body(2), (QJsonObject{{u"archived"_s, true}}));
    EXPECT_EQ(body(3).size(), 9);
    EXPECT_EQ(body(3)[u"lead_id"_s], QJsonValue::Null) << "an empty lead clears the column";
    EXPECT_EQ(lines()[5], u"DELETE projects?id=eq."_s + uuidUpper(projectId));
    EXPECT_EQ(requests()[5].header("Prefer"), "return=representation");
}

TEST_F(ProjectsTest, DocumentsDeleteTheirStoredFileWhateverStorageSays) {
    ProjectDocsRepositoring& docs = *bundle.projectDocs;
    const QString rowDelete = u"DELETE project_attachments?id=eq."_s + uuidUpper(rowId);
    struct Case {
        const char* name;
        AttachmentType type;
        QString url;
        bool storageFails;
        QStringList expected;
    };
    const QString base = u"https://project.example.co/storage/v1/object/public/attachments/"_s;
    const std::vector<Case> cases{
        {"a link: only its row", AttachmentType::link, base + u"project/a.txt"_s, false, {rowDelete}},
        {"a file elsewhere: only its row", AttachmentType::file, u"https://files.example/a.txt"_s, false, {rowDelete}},
        {"a stored file: its object, then its row", AttachmentType::file, base + u"project/x/My%20plan.pdf?token=1"_s, false,
         {u"DELETE storage:object/attachments"_s, rowDelete}},
        {"storage refuses: the row still goes", AttachmentType::file, base + u"project/x/a.pdf"_s, true,
         {u"DELETE storage:object/attachments"_s, rowDelete}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        if (c.storageFails) refuse("42501", 403);
        else if (c.expected.size() == 2) reply("[]");
        test::finish(docs.deleteAttachment(ProjectAttachment{.id = rowId, .projectId = projectId, .fileUrl = c.url, .fileType = c.type}));
        EXPECT_EQ(lines(), c.expected);
    }
    // The path without the query part, its escapes decoded.
    rc.transport->clear();
    reply("[]");
    test::finish(docs.deleteAttachment(ProjectAttachment{.id = rowId, .fileUrl = base + u"project/x/My%20plan.pdf?token=1"_s}));
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject()[u"prefixes"_s], (QJsonArray{u"project/x/My plan.pdf"_s}));

    refuse();
    EXPECT_EQ(test::failureOf(docs.deleteAttachment(ProjectAttachment{.id = rowId, .fileType = AttachmentType::link})).kind(),
              AppError::Kind::server);
}

TEST_F(ProjectsTest, CopyingATaskAttachmentChecksTheNameAndCopiesStoredFiles) {
    ProjectDocsRepositoring& docs = *bundle.projectDocs;
    const QString base = u"https://project.example.co/storage/v1/object/public/attachments/"_s;
    const TaskAttachment file{.id = rowId, .taskId = rowId, .fileName = u"Brief (v2).pdf"_s,
                              .fileUrl = base + u"EEEEEEEE/1-Brief_v2_.pdf"_s, .fileSize = 120, .fileType = AttachmentType::file,
                              .mimeType = u"application/pdf"_s};
    const QByteArray stored = R"({"id":"EEEEEEEE-0000-4000-8000-00000000000E","project_id":"CCCCCCCC-0000-4000-8000-00000000000C",
                                  "file_name":"Brief (v2).pdf","file_url":"x"})";

    reply(R"([{"id":"EEEEEEEE-0000-4000-8000-00000000000E","project_id":"CCCCCCCC-0000-4000-8000-00000000000C","file_name":"Brief (v2).pdf","file_url":"x"}])");
    EXPECT_FALSE(test::finish(docs.copyTaskAttachment(file, projectId, personId)).has_value());
    EXPECT_EQ(lines(), QStringList{u"GET project_attachments?select=*&project_id=eq."_s + uuidUpper(projectId) +
                                   u"&file_name=eq.Brief (v2).pdf&limit=1"_s});

    rc.transport->clear();
    reply("[]");
    reply(R"({"Key":"attachments/project/x"})");
    reply(stored);
    ASSERT_TRUE(test::finish(docs.copyTaskAttachment(file, projectId, personId)).has_value());
    ASSERT_EQ(lines().size(), 3);
    EXPECT_EQ(lines()[1], u"POST storage:object/copy"_s);
    const QString destination = u"project/cccccccc-0000-4000-8000-00000000000c/1740821400250-Brief__v2_.pdf"_s;
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject()[u"sourceKey"_s], u"EEEEEEEE/1-Brief_v2_.pdf"_s);
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject()[u"destinationKey"_s], destination);
    const QJsonObject insert = test::bodyOf(requests()[2]).toObject();
    EXPECT_EQ(insert[u"file_url"_s], base + destination);
    EXPECT_EQ(insert[u"file_name"_s], u"Brief (v2).pdf"_s);
    EXPECT_EQ(insert[u"uploaded_by"_s], uuidUpper(personId));
    EXPECT_EQ(insert[u"file_size"_s], 120);

    // A link keeps its address and copies nothing; the same name in other letter case is no duplicate.
    rc.transport->clear();
    reply("[]");
    reply(stored);
    TaskAttachment link = file;
    link.fileType = AttachmentType::link;
    link.fileName = u"brief (V2).PDF"_s;
    test::finish(docs.copyTaskAttachment(link, projectId, std::nullopt));
    EXPECT_EQ(lines().size(), 2);
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject()[u"file_url"_s], file.fileUrl);
    EXPECT_FALSE(test::bodyOf(requests()[1]).toObject().contains(u"uploaded_by"_s));
}

TEST_F(ProjectsTest, BriefAndMimeTypes) {
    reply(projectRow());
    test::finish(bundle.projectDocs->updateDescription(u""_s, projectId));
    reply(projectRow());
    test::finish(bundle.projectDocs->updateDescription(std::nullopt, projectId));
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject(), (QJsonObject{{u"description"_s, u""_s}}));
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject(), (QJsonObject{{u"description"_s, QJsonValue::Null}}));

    EXPECT_EQ(SupabaseProjectDocsRepository::mimeType(u"notes.pdf"_s), u"application/pdf"_s);
    EXPECT_EQ(SupabaseProjectDocsRepository::mimeType(u"README"_s), std::nullopt);
    EXPECT_EQ(SupabaseProjectDocsRepository::mimeType(u"data.zzqx"_s), std::nullopt);
}

TEST_F(ProjectsTest, PlaybookRunsListPauseDismissAndDelete) {
    PlaybookRepositoring& playbooks = *bundle.playbooks;
    reply("[]");
    EXPECT_TRUE(test::finish(playbooks.listRuns(workspaceA, false)).isEmpty());
    test::finish(playbooks.setPaused(true, rowId));
    test::finish(playbooks.dismissRun(rowId));
    test::finish(playbooks.deleteRun(rowId));
    const QString id = uuidUpper(rowId);
    EXPECT_EQ(lines(), (QStringList{u"POST rpc/list_playbook_runs"_s, u"PATCH playbook_runs?id=eq."_s + id,
                                    u"PATCH playbook_runs?id=eq."_s + id, u"DELETE playbook_runs?id=eq."_s + id}));
    EXPECT_EQ(body(0), (QJsonObject{{u"p_workspace_id"_s, uuidUpper(workspaceA)}, {u"p_include_finished"_s, false}}));
    EXPECT_EQ(body(1), (QJsonObject{{u"is_paused"_s, true}}));
    EXPECT_EQ(body(2), (QJsonObject{{u"dismissed_at"_s, u"2025-03-01T09:30:00Z"_s}}));
    for (qsizetype i = 1; i < 4; ++i) EXPECT_EQ(requests()[i].header("Prefer"), "return=representation");
}

TEST_F(ProjectsTest, TimelineDatesAreUtcDaysAndCanvasPlacesNeverFail) {
    TimelineRepositoring& timeline = *bundle.timeline;
    EXPECT_TRUE(test::finish(timeline.fetchProjectDependencies({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());

    // 00:30 on 4 March in Rome is still 3 March in UTC.
    const QDateTime lateEvening = QDateTime(QDate(2025, 3, 4), QTime(0, 30), QTimeZone("Europe/Rome"));
    reply(projectRow());
    test::finish(timeline.updateProjectDates(projectId, lateEvening, std::nullopt));
    EXPECT_EQ(body(0), (QJsonObject{{u"start_date"_s, u"2025-03-03"_s}, {u"end_date"_s, QJsonValue::Null}}));
    reply(projectRow());
    test::finish(timeline.updateProjectDates(projectId, std::nullopt, std::nullopt));
    EXPECT_EQ(body(1), (QJsonObject{{u"start_date"_s, QJsonValue::Null}, {u"end_date"_s, QJsonValue::Null}}));

    rc.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s));
    test::finish(timeline.setProjectGraphY(projectId, 120.5));
    refuse();
    test::finish(timeline.setTaskGraphY(rowId, -4));
    EXPECT_EQ(body(2), (QJsonObject{{u"graph_y"_s, 120.5}}));
    EXPECT_EQ(lines()[3], u"PATCH tasks?id=eq."_s + uuidUpper(rowId));

    test::finish(timeline.addProjectDependency(projectId, otherProject, std::nullopt));
    test::finish(timeline.removeProjectDependency(projectId, otherProject));
    test::finish(timeline.fetchProjectDependencies({projectId}));
    EXPECT_EQ(body(4), (QJsonObject{{u"project_id"_s, uuidUpper(projectId)}, {u"blocked_by_project_id"_s, uuidUpper(otherProject)}}));
    EXPECT_EQ(requests()[4].header("Prefer"), "return=minimal") << "the new link is not asked back";
    EXPECT_EQ(lines().mid(5), (QStringList{u"DELETE project_dependencies?project_id=eq."_s + uuidUpper(projectId) +
                                               u"&blocked_by_project_id=eq."_s + uuidUpper(otherProject),
                                           u"GET project_dependencies?select=*&project_id=in.("_s + uuidUpper(projectId) + u")"_s}));
}

TEST_F(ProjectsTest, TimeBackFiltersAHalfOpenSpanInMillisecondsAndPassesFailuresOnUnchanged) {
    SupabaseTimeBackRepository timeBack(rc.client);
    const QDateTime start(QDate(2025, 3, 3), QTime(0, 0), Qt::UTC);
    reply(R"([{"event_ref":"e1","ended_at":"2025-03-03T09:40:00Z","booked_until":"2025-03-03T10:00:00Z"}])");
    EXPECT_EQ(test::finish(timeBack.fetchTimeBack(start, start.addDays(1))).size(), 1);
    EXPECT_EQ(lines()[0], u"GET calendar_time_back?select=event_ref,ended_at,booked_until&booked_until=gte.2025-03-03T00:00:00.000Z"
                          "&booked_until=lt.2025-03-04T00:00:00.000Z"_s);

    const TimeBack record{.eventRef = u"e1"_s, .endedAt = start.addSecs(3600), .bookedUntil = start.addSecs(5400)};
    reply("[]");
    test::finish(timeBack.saveTimeBack(record));
    EXPECT_EQ(lines()[1], u"POST calendar_time_back?on_conflict=user_id,event_ref"_s);
    EXPECT_EQ(requests()[1].header("Prefer"), "return=representation,resolution=merge-duplicates");
    EXPECT_EQ(body(1), test::encode(record));

    refuse("42501", 403);
    try {
        test::finish(timeBack.saveTimeBack(record));
        ADD_FAILURE() << "did not fail";
    } catch (const AppError&) {
        ADD_FAILURE() << "mapped to AppError";
    } catch (const std::exception&) {
    }
}

}  // namespace
}  // namespace velmora
