// The meetings repository's requests: the "meeting-bot" bodies of every action, the fallbacks
// of the listing, which failure wins when two reads run at once, and the call searches.
#include <gtest/gtest.h>

#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid recordingId = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid workspaceA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid workspaceB = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-00000000000b}"_s);
const QUuid projectId = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);
const QUuid personId = QUuid::fromString(u"{dddddddd-0000-4000-8000-00000000000d}"_s);
const QUuid extractedId = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-00000000000e}"_s);

struct MeetingsTest : test::RepositoryHarness {
    SupabaseMeetingsRepository& meetings() { return dynamic_cast<SupabaseMeetingsRepository&>(*bundle.meetings); }
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
    // A refusal whose text names who refused.
    void refuseAs(const char* who, int status = 400) {
        rc.transport->enqueue(status, QByteArray(R"({"code":"P0001","message":")") + who + R"("})");
    }
};

QByteArray recordingRow(const QUuid& id, const char* title = "Standup") {
    return QByteArray(R"({"id":")") + uuidUpper(id).toLatin1() +
           R"(","workspace_id":"AAAAAAAA-0000-4000-8000-00000000000A","title":")" + title +
           R"(","platform":"zoom","status":"ready"})";
}

TEST_F(MeetingsTest, EveryActionSendsItsKeysAndReadsItsMember) {
    const QDateTime deadline(QDate(2025, 3, 4), QTime(17, 0, 0, 500), Qt::UTC);
    const QString rec = uuidUpper(recordingId), proj = uuidUpper(projectId), ws = uuidUpper(workspaceA),
                  person = uuidUpper(personId), ext = uuidUpper(extractedId);
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> call;
        QJsonObject expected;
    };
    MeetingsRepositoring& m = *bundle.meetings;
    const std::vector<Case> cases{
        {"review", [&] { return m.reviewCall(recordingId); }, {{u"action"_s, u"review-call"_s}, {u"recording_id"_s, rec}}},
        {"delete", [&] { return m.deleteRecording(recordingId); },
         {{u"action"_s, u"delete-recording"_s}, {u"recording_id"_s, rec}}},
        {"attach", [&] { return m.attachRecordingProject(recordingId, projectId); },
         {{u"action"_s, u"attach-recording-project"_s}, {u"recording_id"_s, rec}, {u"project_id"_s, proj}}},
        {"detach", [&] { return m.detachRecordingProject(recordingId, projectId); },
         {{u"action"_s, u"detach-recording-project"_s}, {u"recording_id"_s, rec}, {u"project_id"_s, proj}}},
        {"reject", [&] { return m.rejectExtractedTask(extractedId); },
         {{u"action"_s, u"reject-task"_s}, {u"extracted_task_id"_s, ext}}},
        {"schedule without a title: no title key",
         [&] { return m.scheduleBot(workspaceA, u"https://meet.example/abc"_s, u""_s, RecordingMethod::desktop, false); },
         {{u"action"_s, u"schedule-bot"_s}, {u"workspace_id"_s, ws}, {u"meeting_url"_s, u"https://meet.example/abc"_s},
          {u"recording_method"_s, u"desktop"_s}, {u"announce"_s, false}}},
        {"schedule with a title",
         [&] { return m.scheduleBot(workspaceA, u"https://meet.example/abc"_s, u"Kickoff"_s, RecordingMethod::bot, true); },
         {{u"action"_s, u"schedule-bot"_s}, {u"workspace_id"_s, ws}, {u"meeting_url"_s, u"https://meet.example/abc"_s},
          {u"recording_method"_s, u"bot"_s}, {u"announce"_s, true}, {u"title"_s, u"Kickoff"_s}}},
        {"accept without an assignee: null assignee",
         [&] { return m.acceptExtractedTask(extractedId, workspaceA, std::nullopt, std::nullopt); },
         {{u"action"_s, u"accept-task"_s}, {u"extracted_task_id"_s, ext}, {u"workspace_id"_s, ws},
          {u"assignee_id"_s, QJsonValue::Null}}},
        {"accept with deadline, no assignee: no assignee key",
         [&] {
             return m.acceptExtractedTaskWithDeadline(extractedId, std::nullopt, projectId, std::nullopt, deadline,
                                                      TaskPriority::high);
         },
         {{u"action"_s, u"accept-task"_s}, {u"extracted_task_id"_s, ext}, {u"project_id"_s, proj},
          {u"deadline"_s, u"2025-03-04T17:00:00Z"_s}, {u"priority"_s, u"high"_s}}},
        {"accept edited, no project and asked for none",
         [&] {
             return m.acceptEditedExtractedTask(extractedId, workspaceA, std::nullopt, personId, true, std::nullopt,
                                                TaskPriority::low, u"Send notes"_s, u""_s);
         },
         {{u"action"_s, u"accept-task"_s}, {u"extracted_task_id"_s, ext}, {u"workspace_id"_s, ws}, {u"no_project"_s, true},
          {u"assignee_id"_s, person}, {u"priority"_s, u"low"_s}, {u"title"_s, u"Send notes"_s}, {u"description"_s, u""_s}}},
        {"accept edited with a project: the flag is not sent",
         [&] {
             return m.acceptEditedExtractedTask(extractedId, std::nullopt, projectId, std::nullopt, true, deadline,
                                                TaskPriority::medium, std::nullopt, u"Details"_s);
         },
         {{u"action"_s, u"accept-task"_s}, {u"extracted_task_id"_s, ext}, {u"project_id"_s, proj},
          {u"assignee_id"_s, QJsonValue::Null}, {u"deadline"_s, u"2025-03-04T17:00:00Z"_s}, {u"priority"_s, u"medium"_s},
          {u"description"_s, u"Details"_s}}},
        {"accept edited with neither", [&] {
             return m.acceptEditedExtractedTask(extractedId, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt,
                                                TaskPriority::medium, std::nullopt, u"x"_s);
         },
         {{u"action"_s, u"accept-task"_s}, {u"extracted_task_id"_s, ext}, {u"assignee_id"_s, QJsonValue::Null},
          {u"priority"_s, u"medium"_s}, {u"description"_s, u"x"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        reply("not json at all");  // replies of these actions are never read
        test::finish(c.call());
        ASSERT_EQ(lines(), QStringList{u"POST functions:meeting-bot"_s});
        EXPECT_EQ(body(0), c.expected);
    }
}

TEST_F(MeetingsTest, CreatingTasksFromACallSendsItsKeysAndNeedsTheNewId) {
    const QString rec = uuidUpper(recordingId);
    reply(R"({"task_id":"EEEEEEEE-0000-4000-8000-00000000000E"})");
    EXPECT_EQ(test::finish(meetings().createTaskFromTranscript(recordingId, u"Call Sam"_s, u""_s, std::nullopt, std::nullopt,
                                                               personId, 75.5)),
              extractedId);
    EXPECT_EQ(body(0), (QJsonObject{{u"action"_s, u"create-call-task"_s}, {u"recording_id"_s, rec}, {u"title"_s, u"Call Sam"_s},
                                    {u"assignee_id"_s, uuidUpper(personId)}, {u"transcript_ts"_s, 75.5}}));

    reply(R"({"task_id":"EEEEEEEE-0000-4000-8000-00000000000E"})");
    test::finish(meetings().createCallTask(recordingId, u"Call Sam"_s, TaskPriority::high, u"Before Friday"_s, workspaceA,
                                           std::nullopt, std::nullopt, true, std::nullopt));
    EXPECT_EQ(body(1), (QJsonObject{{u"action"_s, u"create-call-task"_s}, {u"recording_id"_s, rec}, {u"title"_s, u"Call Sam"_s},
                                    {u"description"_s, u"Before Friday"_s}, {u"workspace_id"_s, uuidUpper(workspaceA)},
                                    {u"no_project"_s, true}, {u"priority"_s, u"high"_s}}));

    // The task was made, but a reply without its id is a failure.
    reply(R"({"ok":true})");
    EXPECT_EQ(test::failureOf(meetings().createCallTask(recordingId, u"x"_s, TaskPriority::low, u""_s, std::nullopt,
                                                         std::nullopt, std::nullopt, false, std::nullopt))
                  .kind(),
              AppError::Kind::decoding);
    EXPECT_FALSE(body(2).contains(u"description"_s));
}

TEST_F(MeetingsTest, RepliesWithoutTheirMemberGiveEmptyValues) {
    MeetingsRepositoring& m = *bundle.meetings;
    for (int i = 0; i < 6; ++i) reply("{}");
    EXPECT_TRUE(test::finish(m.recordingProjects(recordingId)).isEmpty());
    EXPECT_TRUE(test::finish(m.looseCallTasks(recordingId, projectId)).isEmpty());
    EXPECT_EQ(test::finish(m.moveCallTasks(recordingId, projectId)), 0);
    EXPECT_TRUE(test::finish(m.projectRecordings(projectId)).isEmpty());
    EXPECT_TRUE(test::finish(m.pendingCalls()).isEmpty());
    EXPECT_FALSE(test::finish(m.videoURL(recordingId)).has_value());

    reply(R"({"moved": 3, "video_signed_url": "https://cdn.example/v.mp4"})");
    EXPECT_EQ(test::finish(m.moveCallTasks(recordingId, projectId)), 3);
    reply(R"({"video_signed_url": "https://cdn.example/v.mp4"})");
    EXPECT_EQ(test::finish(m.videoURL(recordingId)), QUrl(u"https://cdn.example/v.mp4"_s));
    reply(R"({"video_signed_url": "http://exa mple.com/%zz"})");
    EXPECT_FALSE(test::finish(m.videoURL(recordingId)).has_value()) << "a text that forms no address";

    const QJsonObject moveBody{{u"action"_s, u"move-call-tasks"_s}, {u"recording_id"_s, uuidUpper(recordingId)},
                               {u"project_id"_s, uuidUpper(projectId)}};
    EXPECT_EQ(body(6), moveBody);
    EXPECT_EQ(body(4), (QJsonObject{{u"action"_s, u"list-pending-tasks"_s}}));
}

TEST_F(MeetingsTest, TheListingFallsBackToTheTableWhateverTheFunctionDid) {
    const QString tableRead = u"GET meeting_recordings?select="_s + SupabaseMeetingsRepository::listColumns().simplified().remove(u' ') +
                              u"&order=created_at.desc.nullslast&limit=1000"_s;
    reply(QByteArray("{\"recordings\":[") + recordingRow(recordingId) + "]}");
    EXPECT_EQ(test::finish(bundle.meetings->allRecordings()).recordings.size(), 1);
    EXPECT_EQ(lines(), QStringList{u"POST functions:meeting-bot"_s});

    for (const auto& failFunction : std::vector<std::function<void()>>{
             [&] { refuseAs("function down", 500); },
             [&] { reply(R"({"recordings": "nope"})"); },
             [&] { rc.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s)); }}) {
        rc.transport->clear();
        failFunction();
        reply(QByteArray("[") + recordingRow(recordingId) + "," + recordingRow(extractedId, "Retro") + "]");
        const MeetingsListing listing = test::finish(bundle.meetings->allRecordings());
        ASSERT_EQ(listing.recordings.size(), 2);
        EXPECT_EQ(listing.recordings[1].title, u"Retro"_s);
        EXPECT_EQ(lines(), (QStringList{u"POST functions:meeting-bot"_s, tableRead}));
    }

    // Both failing: the table read's failure reaches the caller.
    refuseAs("function down", 500);
    refuseAs("table refused");
    EXPECT_TRUE(test::failureOf(bundle.meetings->allRecordings()).text().contains(u"table refused"_s));
}

TEST_F(MeetingsTest, EventRecordingsMergeBothReadsAndTheSourceEventFailureWins) {
    const QString columns = u"id,title,status,meeting_url,source_event_id,started_at,scheduled_start,duration_minutes"_s;
    EXPECT_TRUE(test::finish(bundle.meetings->eventRecordings(std::nullopt, {})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());

    // Only links: only the link read goes out.
    reply(QByteArray("[") + recordingRow(recordingId) + "]");
    EXPECT_EQ(test::finish(bundle.meetings->eventRecordings(std::nullopt, {u"https://meet.example/a"_s})).size(), 1);
    EXPECT_EQ(lines(), QStringList{u"GET meeting_recordings?select="_s + columns +
                                   u"&meeting_url=in.(\"https://meet.example/a\")&limit=50"_s});

    // A recording found both ways is listed once, in the source-event rows' place.
    rc.transport->clear();
    reply(QByteArray("[") + recordingRow(recordingId, "First") + "]");
    reply(QByteArray("[") + recordingRow(extractedId, "Second") + "," + recordingRow(recordingId, "Again") + "]");
    const QList<EventRecordingRow> rows =
        test::finish(bundle.meetings->eventRecordings(u"evt-1"_s, {u"https://meet.example/a"_s, u"https://meet.example/a/"_s}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].title, u"First"_s);
    EXPECT_EQ(rows[1].title, u"Second"_s);
    EXPECT_EQ(lines()[0], u"GET meeting_recordings?select="_s + columns + u"&source_event_id=eq.evt-1&limit=10"_s);

    struct Case {
        const char* name;
        std::function<void(MeetingsTest&)> replies;
        const char* reported;
    };
    const std::vector<Case> cases{
        {"both fail: the source-event read's", [](MeetingsTest& t) { t.refuseAs("by source"); t.refuseAs("by link"); }, "by source"},
        {"only the link read fails", [](MeetingsTest& t) { t.reply("[]"); t.refuseAs("by link"); }, "by link"},
        {"only the source-event read fails", [](MeetingsTest& t) { t.refuseAs("by source"); t.reply("[]"); }, "by source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.replies(*this);
        const AppError error = test::failureOf(bundle.meetings->eventRecordings(u"evt-1"_s, {u"https://meet.example/a"_s}));
        EXPECT_TRUE(error.text().contains(QString::fromLatin1(c.reported))) << error.text().toStdString();
    }
}

TEST_F(MeetingsTest, SearchTextIsEscapedInOrder) {
    const std::vector<std::pair<QString, QString>> cases{
        {u"plain words"_s, u"plain words"_s},
        {u"50% off_now"_s, u"50\\% off\\_now"_s},
        {u"back\\slash"_s, u"back\\\\slash"_s},
        {u"\\%_"_s, u"\\\\\\%\\_"_s},  // the backslashes added for % and _ are not doubled
        {u""_s, u""_s},
    };
    for (const auto& [typed, sent] : cases) EXPECT_EQ(SupabaseMeetingsRepository::escapedQuery(typed), sent) << typed.toStdString();
}

TEST_F(MeetingsTest, CallSearchAsksEveryWorkspaceAndDropsTheOnesThatFail) {
    reply(R"([{"id":"11111111-0000-4000-8000-000000000001","title":null,"snippet":"the plan"},
              {"id":"22222222-0000-4000-8000-000000000002","title":"","started_at":"2025-02-01T10:00:00Z"}])");
    refuseAs("workspace B down", 500);
    const QList<CallHit> hits =
        test::finish(callSearching(bundle.meetings)->searchCalls({u"q3"_s, u"50%"_s}, {workspaceA, workspaceB}, 25));
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0], (CallHit{recordingId, workspaceA, u"Untitled call"_s, std::nullopt, u"the plan"_s}));
    EXPECT_EQ(hits[1].title, u""_s) << "an empty title stays empty";
    EXPECT_EQ(hits[1].startedAt, QDateTime(QDate(2025, 2, 1), QTime(10, 0), Qt::UTC));
    ASSERT_EQ(lines(), (QStringList{u"POST rpc/search_meetings"_s, u"POST rpc/search_meetings"_s}));
    EXPECT_EQ(body(0), (QJsonObject{{u"p_workspace_id"_s, uuidUpper(workspaceA)}, {u"p_query"_s, u"q3 50\\%"_s}, {u"p_limit"_s, 25}}));
    EXPECT_EQ(body(1)[u"p_workspace_id"_s], uuidUpper(workspaceB));

    // A null answer is no hits; every workspace failing is no hits and no failure.
    rc.transport->clear();
    reply("null");
    refuseAs("down", 500);
    EXPECT_TRUE(test::finish(meetings().searchCalls({}, {workspaceA, workspaceB}, 25)).isEmpty());
    EXPECT_EQ(body(0)[u"p_query"_s], u""_s);
    rc.transport->clear();
    EXPECT_TRUE(test::finish(meetings().searchCalls({u"x"_s}, {}, 25)).isEmpty());
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(MeetingsTest, RecordingIdSearchUnitesWorkspacesAndFailsWithAnyOfThem) {
    reply(R"([{"id":"11111111-0000-4000-8000-000000000001"}])");
    reply(R"([{"id":"11111111-0000-4000-8000-000000000001"},{"id":"EEEEEEEE-0000-4000-8000-00000000000E"}])");
    EXPECT_EQ(test::finish(bundle.meetings->searchRecordingIds({workspaceA, workspaceB}, u" a_b "_s)),
              (QSet<QUuid>{recordingId, extractedId}));
    EXPECT_EQ(body(0), (QJsonObject{{u"p_workspace_id"_s, uuidUpper(workspaceA)}, {u"p_query"_s, u" a\\_b "_s}, {u"p_limit"_s, 1000}}));

    reply("[]");
    refuseAs("workspace B refused", 403);
    EXPECT_TRUE(test::failureOf(bundle.meetings->searchRecordingIds({workspaceA, workspaceB}, u"x"_s)).text().contains(u"workspace B"_s));
    reply("null");
    EXPECT_EQ(test::failureOf(bundle.meetings->searchRecordingIds({workspaceA}, u"x"_s)).kind(), AppError::Kind::decoding);
    rc.transport->clear();
    EXPECT_TRUE(test::finish(bundle.meetings->searchRecordingIds({}, u"x"_s)).isEmpty());
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(MeetingsTest, TableReadsAskForTheirColumns) {
    reply(recordingRow(recordingId));
    EXPECT_EQ(test::finish(bundle.meetings->recording(recordingId)).title, u"Standup"_s);
    reply("[]");
    test::finish(bundle.meetings->extractedTasks(recordingId));
    EXPECT_EQ(lines()[0], u"GET meeting_recordings?select="_s + SupabaseMeetingsRepository::listColumns().simplified().remove(u' ') +
                              u",transcript,video_url,meeting_url&id=eq."_s + uuidUpper(recordingId));
    EXPECT_EQ(requests()[0].header("Accept"), "application/vnd.pgrst.object+json");
    EXPECT_EQ(lines()[1], u"GET meeting_extracted_tasks?select=id,recording_id,title,description,suggested_assignee_name,"
                          "suggested_assignee_id,suggested_due_date,priority,confidence,status,created_task_id,transcript_ts"
                          "&recording_id=eq."_s + uuidUpper(recordingId) + u"&order=created_at.asc.nullslast"_s);
}

TEST(CallSearch, TheBundleOffersItAndOtherRepositoriesFindNothing) {
    test::RecordingClient rc;
    const Repositories bundle = Repositories::on(rc.client);
    EXPECT_EQ(callSearching(bundle.meetings).get(), dynamic_cast<CallSearching*>(bundle.meetings.get()));

    // A meetings repository that offers no call search (here: none at all) searches nothing.
    EXPECT_NE(dynamic_cast<NoCallSearch*>(callSearching(std::shared_ptr<MeetingsRepositoring>()).get()), nullptr);
    EXPECT_TRUE(test::finish(NoCallSearch().searchCalls({u"x"_s}, {workspaceA}, 25)).isEmpty());
    EXPECT_TRUE(rc.transport->requests().isEmpty());
}

}  // namespace
}  // namespace velmora
