// Recorded calls against the local backend: the notetaker's row actions of "meeting-bot", the
// call a task came from, the call searches, and what an outsider reaches (nothing).
#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct MeetingsLive : test::LiveRepositories {
    QUuid recording;
    QUuid proposal;

    void SetUp() override {
        test::LiveRepositories::SetUp();
        if (IsSkipped()) return;
        const QJsonArray transcript{
            QJsonObject{{u"speaker"_s, u"Ada"_s}, {u"text"_s, u"Welcome everyone"_s}, {u"ts"_s, 1}},
            QJsonObject{{u"speaker"_s, u"Bob"_s}, {u"text"_s, u"Let us ship the 50% discount_code today"_s}, {u"ts"_s, 30}},
            QJsonObject{{u"speaker"_s, u"Ada"_s}, {u"text"_s, u"Bob sends the pricing page"_s}, {u"ts"_s, 62}},
            QJsonObject{{u"speaker"_s, u"Bob"_s}, {u"text"_s, u"Done"_s}, {u"ts"_s, 90}},
        };
        recording = insertAsService(u"meeting_recordings"_s,
                                    {{u"workspace_id"_s, workspace}, {u"created_by"_s, owner.user.id}, {u"title"_s, u"Pricing sync"_s},
                                     {u"status"_s, u"ready"_s}, {u"summary"_s, u"We agreed on the launch price"_s},
                                     {u"transcript"_s, transcript}, {u"participants"_s, QJsonArray{u"Ada"_s, u"Bob"_s}},
                                     {u"started_at"_s, u"2025-03-03T10:00:00Z"_s}});
        proposal = insertAsService(u"meeting_extracted_tasks"_s,
                                   {{u"recording_id"_s, uuidUpper(recording)}, {u"title"_s, u"Send the pricing page"_s},
                                    {u"priority"_s, u"high"_s}, {u"transcript_ts"_s, 62}});
    }
    static QUuid insertAsService(const QString& table, const QJsonObject& row) {
        return QUuid(test::rest(test::serviceKey(), "POST", u"/rest/v1/"_s + table, row).toArray().first()[u"id"_s].toString());
    }
    QUuid workspaceId() const { return QUuid(workspace); }
};

TEST_F(MeetingsLive, ProposalsBecomeTasksThatKnowTheirCall) {
    MeetingsRepositoring& meetings = *owner.repos.meetings;
    const QList<PendingMeetingCall> pending = test::finish(meetings.pendingCalls());
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].recordingId, recording);
    EXPECT_EQ(pending[0].tasks.size(), 1);
    EXPECT_EQ(test::finish(meetings.extractedTasks(recording)).first().status, ExtractedTaskStatus::pending);

    // Accepting makes a task in the workspace's Inbox; accepting again gives the same task.
    test::finish(meetings.acceptExtractedTask(proposal, workspaceId(), std::nullopt, owner.id()));
    const MeetingExtractedTask accepted = test::finish(meetings.extractedTasks(recording)).first();
    EXPECT_EQ(accepted.status, ExtractedTaskStatus::accepted);
    ASSERT_TRUE(accepted.createdTaskId);
    const TaskItem task = test::finish(owner.repos.task->fetchTask(*accepted.createdTaskId));
    EXPECT_EQ(task.title, u"Send the pricing page"_s);
    EXPECT_EQ(task.priority, TaskPriority::high);
    EXPECT_TRUE(test::finish(meetings.pendingCalls()).isEmpty());

    // The task's call: the moment it was said and the lines around it.
    const QJsonObject context = test::rest(owner.user.accessToken, "POST", u"/rest/v1/rpc/task_call_context"_s,
                                           QJsonObject{{u"p_task_id"_s, uuidUpper(task.id)}})
                                    .toObject();
    EXPECT_EQ(QUuid(context[u"recording_id"_s].toString()), recording);
    EXPECT_EQ(context[u"at"_s].toDouble(), 62);
    EXPECT_EQ(context[u"lines"_s].toArray().size(), 4);
    EXPECT_EQ(context[u"participants"_s], (QJsonArray{u"Ada"_s, u"Bob"_s}));

    // The task still sits in the Inbox: it is loose until moved into a project the call is filed under.
    const QList<RecordingProjectOption> options = test::finish(meetings.recordingProjects(recording));
    ASSERT_EQ(options.size(), 1);
    EXPECT_FALSE(options[0].attached);
    test::finish(meetings.attachRecordingProject(recording, project));
    EXPECT_TRUE(test::finish(meetings.recordingProjects(recording)).first().attached);
    EXPECT_EQ(test::finish(meetings.projectRecordings(project)).size(), 1);
    EXPECT_EQ(test::finish(meetings.looseCallTasks(recording, project)).size(), 1);
    EXPECT_EQ(test::finish(meetings.moveCallTasks(recording, project)), 1);
    EXPECT_TRUE(test::finish(meetings.looseCallTasks(recording, project)).isEmpty());
    EXPECT_EQ(test::finish(owner.repos.task->fetchTask(task.id)).projectId, project);
    test::finish(meetings.detachRecordingProject(recording, project));
    EXPECT_TRUE(test::finish(meetings.projectRecordings(project)).isEmpty());

    // A task from lines of the call, straight into the project.
    const QUuid made = test::finish(meetings.createCallTask(recording, u"Follow up with Bob"_s, TaskPriority::low, u""_s, std::nullopt,
                                                            project, std::nullopt, false, QDateTime(QDate(2025, 3, 7), QTime(17, 0), Qt::UTC)));
    EXPECT_EQ(test::finish(owner.repos.task->fetchTask(made)).projectId, project);
    EXPECT_EQ(test::finish(meetings.extractedTasks(recording)).size(), 2);
}

TEST_F(MeetingsLive, ReviewRejectVideoAndDeletion) {
    MeetingsRepositoring& meetings = *owner.repos.meetings;
    const test::Person member = test::Person::signUp();
    test::addBackendMember(owner.user, workspace, member.user);

    EXPECT_FALSE(test::finish(meetings.videoURL(recording))) << "no video, no address";
    EXPECT_EQ(test::finish(meetings.allRecordings()).recordings.first().pendingTaskCount, 1);
    test::finish(meetings.rejectExtractedTask(proposal));
    EXPECT_EQ(test::finish(meetings.extractedTasks(recording)).first().status, ExtractedTaskStatus::rejected);
    insertAsService(u"meeting_extracted_tasks"_s, {{u"recording_id"_s, uuidUpper(recording)}, {u"title"_s, u"Another"_s}});
    test::finish(member.repos.meetings->reviewCall(recording));
    EXPECT_EQ(test::finish(meetings.extractedTasks(recording)).last().status, ExtractedTaskStatus::reviewed);

    // The notetaker itself is not there locally; only the one who sent it, or a manager, deletes a call.
    EXPECT_EQ(test::failureOf(meetings.scheduleBot(workspaceId(), u"https://meet.example/x"_s, std::nullopt, RecordingMethod::bot, true))
                  .userMessage(),
              u"The notetaker is not available on the local backend."_s);
    test::failureOf(member.repos.meetings->deleteRecording(recording));
    test::finish(meetings.deleteRecording(recording));
    EXPECT_TRUE(test::finish(meetings.allRecordings()).recordings.isEmpty());
}

TEST_F(MeetingsLive, SearchesFindTitlesSummariesAndLinesAsPlainText) {
    MeetingsRepositoring& meetings = *owner.repos.meetings;
    const QString second = test::createBackendWorkspace(owner.user, u"Other"_s);
    insertAsService(u"meeting_recordings"_s, {{u"workspace_id"_s, second}, {u"title"_s, u"Pricing retro"_s}, {u"status"_s, u"ready"_s}});

    EXPECT_EQ(test::finish(meetings.searchRecordingIds({workspaceId()}, u"LAUNCH price"_s)), QSet<QUuid>{recording});
    EXPECT_EQ(test::finish(meetings.searchRecordingIds({workspaceId(), QUuid(second)}, u"pricing"_s)).size(), 2);
    // % and _ match themselves only.
    EXPECT_EQ(test::finish(meetings.searchRecordingIds({workspaceId()}, u"50% discount_code"_s)).size(), 1);
    EXPECT_TRUE(test::finish(meetings.searchRecordingIds({workspaceId()}, u"5_%"_s)).isEmpty());

    const QList<CallHit> hits = test::finish(callSearching(owner.repos.meetings)->searchCalls({u"pricing"_s, u"page"_s}, {workspaceId()}, 25));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].snippet, u"Bob sends the pricing page"_s);
    EXPECT_EQ(hits[0].title, u"Pricing sync"_s);

    // An outsider's search of this workspace is refused; the call search just finds nothing there.
    const test::Person outsider = test::Person::signUp();
    test::failureOf(outsider.repos.meetings->searchRecordingIds({workspaceId()}, u"pricing"_s));
    EXPECT_TRUE(test::finish(callSearching(outsider.repos.meetings)->searchCalls({u"pricing"_s}, {workspaceId()}, 25)).isEmpty());
}

TEST_F(MeetingsLive, AnOutsiderReachesNoCallAndNoProposal) {
    const test::Person outsider = test::Person::signUp();
    MeetingsRepositoring& theirs = *outsider.repos.meetings;
    EXPECT_TRUE(test::finish(theirs.allRecordings()).recordings.isEmpty());
    EXPECT_TRUE(test::finish(theirs.recentRecordings()).isEmpty());
    EXPECT_TRUE(test::finish(theirs.pendingCalls()).isEmpty());
    EXPECT_TRUE(test::finish(theirs.extractedTasks(recording)).isEmpty());
    EXPECT_TRUE(test::finish(theirs.eventRecordings(std::nullopt, {u"https://meet.example/x"_s})).isEmpty());
    test::failureOf(theirs.recording(recording));
    for (auto& attempt : std::vector<std::function<QCoro::Task<void>()>>{
             [&] { return theirs.reviewCall(recording); },
             [&] { return theirs.rejectExtractedTask(proposal); },
             [&] { return theirs.acceptExtractedTask(proposal, std::nullopt, std::nullopt, std::nullopt); },
             [&] { return theirs.deleteRecording(recording); },
             [&] { return theirs.attachRecordingProject(recording, project); }}) {
        EXPECT_EQ(test::failureOf(attempt()).userMessage().isEmpty(), false);
    }
    EXPECT_EQ(test::finish(owner.repos.meetings->extractedTasks(recording)).first().status, ExtractedTaskStatus::pending);
    const QJsonValue context = test::rest(outsider.user.accessToken, "POST", u"/rest/v1/rpc/task_call_context"_s,
                                          QJsonObject{{u"p_task_id"_s, uuidUpper(recording)}});
    EXPECT_TRUE(context.isNull());
}

}  // namespace
}  // namespace velmora
