// Captures against the local backend: a chain lands as rows (assignees, block, checklist,
// watchers, link, file), an assignment refused midway keeps what came before, and a hand-over
// reports the backend's own error.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "capture/capture_service.h"
#include "capture/capture_test_support.h"
#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct CaptureServiceLive : test::LiveRepositories {
    test::Person member = test::Person::signUp();

    void SetUp() override {
        test::LiveRepositories::SetUp();
        if (IsSkipped()) return;
        test::addMember(owner, workspace, member);
    }
    QJsonArray rows(const QString& table, const QString& filter) {
        return test::rest(owner.user.accessToken, "GET", u"/rest/v1/"_s + table + u"?"_s + filter).toArray();
    }
    ParsedAssignee person(const test::Person& who, const QString& name) const { return {who.id(), name, {}, {}}; }
};

TEST_F(CaptureServiceLive, AChainLandsAsRows) {
    NaturalTaskResult first = NaturalTaskResult::plain(u"Write the brief"_s);
    first.assignees = {person(member, u"Mia"_s)};
    first.scheduledAt = QDateTime(QDate(2030, 3, 4), QTime(9, 0), Qt::UTC);
    first.durationMinutes = 90;
    first.checklist = {u"draft"_s, u" "_s, u"send"_s};
    first.notify = {true, {person(member, u"Mia"_s)}};
    first.urls = {u"https://example.com/brief"_s};
    NaturalTaskResult second = NaturalTaskResult::plain(u"Review it"_s);
    second.dependsOnIndex = 0;

    const CaptureService service = CaptureService::from(owner.repos);
    const CaptureService::Outcome outcome = test::finish(service.create(
        {first, second}, project, owner.id(), {}, {{QUuid::createUuid(), u"notes.txt"_s, QByteArray("hello")}}));

    ASSERT_EQ(outcome.created.size(), 2);
    EXPECT_EQ(outcome.summary(), u"2 tasks created"_s);
    EXPECT_TRUE(outcome.attachmentsFailed.isEmpty());
    const QString a = uuidUpper(outcome.created[0].id);
    const QString b = uuidUpper(outcome.created[1].id);
    EXPECT_EQ(outcome.created[0].description, u"https://example.com/brief"_s);

    const QJsonArray assignees = rows(u"task_assignees"_s, u"select=task_id,user_id&task_id=in.("_s + a + u","_s + b + u")"_s);
    EXPECT_EQ(assignees.size(), 2);  // Mia on the first, the author on the second
    EXPECT_EQ(rows(u"checklist_items"_s, u"select=title,sort_order&task_id=eq."_s + a + u"&order=sort_order"_s),
              (QJsonArray{QJsonObject{{u"title"_s, u"draft"_s}, {u"sort_order"_s, 0}},
                          QJsonObject{{u"title"_s, u"send"_s}, {u"sort_order"_s, 2}}}));
    EXPECT_EQ(rows(u"task_watchers"_s, u"select=user_id&task_id=eq."_s + a).size(), 2);
    EXPECT_EQ(rows(u"task_dependencies"_s, u"select=task_id,blocked_by_task_id&task_id=eq."_s + b),
              (QJsonArray{QJsonObject{{u"task_id"_s, b.toLower()}, {u"blocked_by_task_id"_s, a.toLower()}}}));
    const QJsonArray files = rows(u"task_attachments"_s, u"select=file_name,file_size&task_id=eq."_s + a);
    EXPECT_EQ(files, (QJsonArray{QJsonObject{{u"file_name"_s, u"notes.txt"_s}, {u"file_size"_s, 5}}}));
    if (outcome.blockRefused) {
        ADD_FAILURE() << "the block for the first assignee was refused";
    } else {
        ASSERT_EQ(outcome.blocksPlaced.size(), 1);
        EXPECT_EQ(outcome.blocksPlaced[0].userId, member.id());
        EXPECT_EQ(outcome.blocksPlaced[0].startTime.secsTo(outcome.blocksPlaced[0].endTime), 90 * 60);
    }
}

TEST_F(CaptureServiceLive, ARefusedAssignmentEndsTheCallAndKeepsEarlierRows) {
    test::Person stranger = test::Person::signUp();  // not in the workspace
    NaturalTaskResult first = NaturalTaskResult::plain(u"Kept"_s);
    first.checklist = {u"one"_s};
    NaturalTaskResult second = NaturalTaskResult::plain(u"Assigned to a stranger"_s);
    second.assignees = {person(stranger, u"Stan"_s)};
    second.dependsOnIndex = 0;

    const CaptureService service = CaptureService::from(owner.repos);
    const AppError error = test::failureOf(service.create({first, second}, project, owner.id(), {}, {}));
    EXPECT_FALSE(error.userMessage().isEmpty());
    const QJsonArray tasks = rows(u"tasks"_s, u"select=id,title&project_id=eq."_s + uuidUpper(project) + u"&order=title"_s);
    ASSERT_EQ(tasks.size(), 2);  // both tasks stay
    QStringList ids;
    for (const QJsonValue& t : tasks) ids.append(t[u"id"_s].toString());
    EXPECT_EQ(rows(u"checklist_items"_s, u"select=id&task_id=in.("_s + ids.join(u',') + u")"_s).size(), 1);
    EXPECT_TRUE(rows(u"task_dependencies"_s, u"select=id&task_id=in.("_s + ids.join(u',') + u")"_s).isEmpty());
}

TEST_F(CaptureServiceLive, AHandOverReportsTheBackendsOwnError) {
    const QUuid ada = test::finish(owner.repos.aiMembers->createAiMember(
        QUuid(workspace), {.name = u"Ada Bot"_s, .roleTitle = u"Writer"_s, .instructions = u"Be brief."_s,
                           .avatarRing = u"#000000"_s}));
    NaturalTaskResult task = NaturalTaskResult::plain(u"Draft the note"_s);
    task.assignees = {{ada, u"Ada Bot"_s, {}, {}}};
    const CaptureService service = CaptureService::from(owner.repos);
    const CaptureService::Outcome outcome = test::finish(service.create({task}, project, owner.id(), {ada}, {}));
    ASSERT_EQ(outcome.aiHandovers.size(), 1);

    QStringList reports;
    test::finish(CaptureService::handOver(outcome.aiHandovers, owner.repos.aiRuns,
                                          [&](const QString& text) { reports.append(text); }));
    EXPECT_EQ(reports, QStringList{u"Ada could not take \"Draft the note\": AI is not configured on the local backend."_s});
    const QJsonArray runs = rows(u"ai_runs"_s, u"select=status&task_id=eq."_s + uuidUpper(outcome.created[0].id));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0][u"status"_s], u"failed"_s);
}

}  // namespace
}  // namespace velmora
