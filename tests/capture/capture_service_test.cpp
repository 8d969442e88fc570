// What CaptureService::create sends for a capture, in which order and with which bodies; the
// offline hold of a creation; the outcome's summary, the fallback project and the hand-over's
// failure text. Through the recording transport.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "backend/app_error.h"
#include "capture/capture_service.h"
#include "capture_test_support.h"
#include "repositories/repository_test_support.h"
#include "stores/pending_writes.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid taskA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-000000000001}"_s);
const QUuid taskB = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-000000000002}"_s);
const QUuid author = QUuid::fromString(u"{dddddddd-0000-4000-8000-000000000001}"_s);
const QUuid ann = QUuid::fromString(u"{dddddddd-0000-4000-8000-000000000002}"_s);
const QUuid bo = QUuid::fromString(u"{dddddddd-0000-4000-8000-000000000003}"_s);
const QUuid scout = QUuid::fromString(u"{dddddddd-0000-4000-8000-000000000004}"_s);
const QUuid inbox = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-000000000001}"_s);

// Holds what fails for lack of network, as the outbox does, and remembers it.
struct HoldingWrites final : PendingWrites {
    QList<Mutation> held;
    QCoro::Task<bool> holdIfOffline(Mutation mutation, std::exception_ptr error) override {
        if (AppError::from(error).kind() != AppError::Kind::network) co_return false;
        held.append(std::move(mutation));
        co_return true;
    }
    QCoro::Task<void> settle(QUuid, QDateTime) override { co_return; }
};

// One row that every non-task reply decodes from: a block, a checklist item, an attachment.
QByteArray anyRow(const QUuid& task) {
    return QJsonDocument(QJsonObject{{u"id"_s, uuidUpper(QUuid::createUuid())}, {u"task_id"_s, uuidUpper(task)},
                                     {u"user_id"_s, uuidUpper(ann)}, {u"start_time"_s, u"2025-03-03T09:00:00Z"_s},
                                     {u"end_time"_s, u"2025-03-03T09:30:00Z"_s}, {u"source"_s, u"planned"_s},
                                     {u"title"_s, u"x"_s}, {u"file_name"_s, u"x"_s}, {u"file_url"_s, u"x"_s},
                                     {u"file_type"_s, u"file"_s}})
        .toJson(QJsonDocument::Compact);
}

ParsedAssignee person(const QUuid& id, const QString& name) { return {id, name, {}, {}}; }

struct CaptureServiceTest : test::RepositoryHarness {
    HoldingWrites writes;
    CaptureService service = CaptureService::from(bundle);
    const QDateTime tenOClock = QDateTime(QDate(2025, 3, 3), QTime(9, 0), Qt::UTC);

    void SetUp() override {
        RepositoryHarness::SetUp();
        PendingWrites::setShared(&writes);
    }
    void TearDown() override {
        PendingWrites::setShared(nullptr);
        RepositoryHarness::TearDown();
    }

    // The requests, without the issue-tracker follow-up of each new task.
    QList<HttpRequest> writesSent() const {
        QList<HttpRequest> out;
        for (const HttpRequest& r : requests()) {
            if (!test::requestLines({r}).first().startsWith(u"POST functions:"_s)) out.append(r);
        }
        return out;
    }
    QStringList writeLines() const { return test::requestLines(writesSent()); }
    QJsonObject body(qsizetype i) const { return test::bodyOf(writesSent()[i]).toObject(); }

    // "Write the brief" for Ann at 09:00 with a checklist, Bo watching and the author following;
    // then "Ship it", for the AI member Scout, waiting for the first.
    QList<NaturalTaskResult> chain() const {
        NaturalTaskResult first = NaturalTaskResult::plain(u"Write the brief"_s);
        first.assignees = {person(ann, u"Ann Lee"_s)};
        first.scheduledAt = tenOClock;
        first.urls = {u"https://x.io/doc"_s};
        first.checklist = {u" draft "_s, u"   "_s, u"send"_s};
        first.notify = {true, {person(bo, u"Bo"_s)}};
        first.ambiguousAssignees = {{u"sam"_s, {}}};
        NaturalTaskResult second = NaturalTaskResult::plain(u"Ship it"_s);
        second.assignees = {person(scout, u"Scout Bot"_s)};
        second.priority = TaskPriority::high;
        second.dependsOnIndex = 0;
        second.ambiguousAssignees = {{u"Sam"_s, {}}, {u"sam"_s, {}}};
        return {first, second};
    }
};

TEST_F(CaptureServiceTest, AChainIsWrittenOneRowAfterAnother) {
    reply(test::taskRow(taskA));
    reply("{}");  // the issue-tracker follow-up
    reply("[]");  // Ann assigned
    reply(anyRow(taskA));  // the block
    reply(anyRow(taskA));  // checklist "draft"
    reply(anyRow(taskA));  // checklist "send"
    reply("[]");  // Bo watching
    reply("[]");  // the author following
    reply(test::taskRow(taskB));
    reply("{}");
    reply("[]");  // the author assigned in place of the AI member
    reply("[]");  // the chain link
    reply("{}");  // the stored file
    reply(anyRow(taskA));  // its row

    const CaptureService::Outcome outcome = test::finish(service.create(
        chain(), inbox, author, {scout}, {{QUuid::createUuid(), u"Plan (v2).txt"_s, QByteArray("ship")}}, std::nullopt,
        std::nullopt));

    const QString path = uuidLower(taskA) + u"/1740821400250-Plan__v2_.txt"_s;
    QStringList sent = writeLines();
    ASSERT_EQ(sent.size(), 12);
    EXPECT_TRUE(sent[2].startsWith(u"POST calendar_blocks?select=*"_s)) << sent[2].toStdString();
    sent[2] = u"POST calendar_blocks"_s;
    ASSERT_EQ(sent, (QStringList{u"POST tasks"_s, u"POST task_assignees"_s, u"POST calendar_blocks"_s,
                                         u"POST checklist_items"_s, u"POST checklist_items"_s,
                                         u"POST task_watchers"_s, u"POST task_watchers"_s, u"POST tasks"_s,
                                         u"POST task_assignees"_s, u"POST task_dependencies"_s,
                                         u"POST storage:object/attachments/"_s + path, u"POST task_attachments"_s}));
    const QJsonObject firstTask = body(0);
    EXPECT_EQ(firstTask[u"title"_s], u"Write the brief"_s);
    EXPECT_EQ(firstTask[u"project_id"_s], uuidUpper(inbox));
    EXPECT_EQ(firstTask[u"status"_s], u"todo"_s);
    EXPECT_EQ(firstTask[u"description"_s], u"https://x.io/doc"_s);
    EXPECT_EQ(firstTask[u"created_by"_s], uuidUpper(author));
    EXPECT_EQ(test::bodyOf(writesSent()[1]),
              (QJsonValue(QJsonObject{{u"task_id"_s, uuidUpper(taskA)}, {u"user_id"_s, uuidUpper(ann)},
                                      {u"assigned_by"_s, uuidUpper(author)}})));
    const QJsonObject block = body(2);
    EXPECT_EQ(block[u"user_id"_s], uuidUpper(ann));
    EXPECT_EQ(block[u"start_time"_s], u"2025-03-03T09:00:00.000Z"_s);
    EXPECT_EQ(block[u"end_time"_s], u"2025-03-03T09:30:00.000Z"_s);  // 30 minutes without a duration
    EXPECT_EQ(block[u"source"_s], u"planned"_s);
    EXPECT_EQ(body(3)[u"title"_s], u"draft"_s);
    EXPECT_EQ(body(3)[u"sort_order"_s], 0);
    EXPECT_EQ(body(4)[u"sort_order"_s], 2);  // the blank line keeps its place
    EXPECT_EQ(body(5), (QJsonObject{{u"task_id"_s, uuidUpper(taskA)}, {u"user_id"_s, uuidUpper(bo)},
                                    {u"created_by"_s, uuidUpper(author)}}));
    EXPECT_EQ(body(6)[u"user_id"_s], uuidUpper(author));
    EXPECT_EQ(body(7)[u"priority"_s], u"high"_s);
    EXPECT_FALSE(body(7).contains(u"start_date"_s));
    EXPECT_EQ(test::bodyOf(writesSent()[8]).toObject()[u"user_id"_s], uuidUpper(author));
    EXPECT_EQ(body(9), (QJsonObject{{u"task_id"_s, uuidUpper(taskB)}, {u"blocked_by_task_id"_s, uuidUpper(taskA)},
                                    {u"created_by"_s, uuidUpper(author)}}));
    const HttpRequest upload = writesSent()[10];
    EXPECT_EQ(upload.header("Cache-Control"), "max-age=3600");
    EXPECT_EQ(upload.header("x-upsert"), "false");
    EXPECT_EQ(upload.header("Content-Type"), "text/plain");
    EXPECT_EQ(body(11)[u"file_url"_s], u"https://project.example.co/storage/v1/object/public/attachments/"_s + path);
    EXPECT_EQ(body(11)[u"file_size"_s], 4);
    EXPECT_EQ(body(11)[u"uploaded_by"_s], uuidUpper(author));

    ASSERT_EQ(outcome.created.size(), 2);
    EXPECT_EQ(outcome.summary(), u"2 tasks created"_s);
    EXPECT_EQ(outcome.unresolvedNames, (QStringList{u"Sam"_s, u"sam"_s}));
    ASSERT_EQ(outcome.aiHandovers.size(), 1);
    EXPECT_EQ(outcome.aiHandovers[0].taskId, taskB);
    EXPECT_EQ(outcome.aiHandovers[0].memberName, u"Scout Bot"_s);
    EXPECT_EQ(outcome.blocksPlaced.size(), 1);
    EXPECT_FALSE(outcome.blockRefused);
    EXPECT_TRUE(outcome.attachmentsFailed.isEmpty());
    EXPECT_TRUE(outcome.keptOffline.isEmpty());
}

TEST_F(CaptureServiceTest, AHeldCreationCountsAndSkipsTheRest) {
    rc.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s));
    reply(test::taskRow(taskB));
    reply("{}");
    reply("[]");  // the author assigned to the second task
    QList<NaturalTaskResult> results = chain();
    results[1].assignees.clear();
    const QUuid chosen = QUuid::fromString(u"{cccccccc-0000-4000-8000-000000000009}"_s);
    const CaptureService::Outcome outcome = test::finish(
        service.create(results, inbox, author, {}, {{QUuid::createUuid(), u"b.pdf"_s, "x"}, {QUuid::createUuid(), u"a.txt"_s, "y"}},
                       tenOClock, chosen));

    ASSERT_EQ(writeLines(), (QStringList{u"POST tasks"_s, u"POST tasks"_s, u"POST task_assignees"_s}));
    EXPECT_EQ(body(0)[u"id"_s], uuidUpper(chosen));
    EXPECT_TRUE(body(0).contains(u"start_date"_s));
    EXPECT_FALSE(body(1).contains(u"start_date"_s)) << "the held task was the first one";
    EXPECT_NE(body(1)[u"id"_s], uuidUpper(chosen));
    ASSERT_EQ(writes.held.size(), 1);
    EXPECT_EQ(writes.held[0], Mutation::createTask(QueuedTask{.id = chosen, .projectId = inbox, .title = u"Write the brief"_s,
                                                              .description = u"https://x.io/doc"_s,
                                                              .startDate = tenOClock, .createdBy = author}));
    EXPECT_EQ(outcome.created.size(), 2);
    EXPECT_EQ(outcome.keptOffline, QSet<QUuid>{chosen});
    EXPECT_EQ(outcome.peopleNotTold, QStringList{u"Ann Lee"_s});
    EXPECT_EQ(outcome.attachmentsFailed, (QStringList{u"b.pdf"_s, u"a.txt"_s}));
    EXPECT_TRUE(outcome.blocksPlaced.isEmpty());
}

TEST_F(CaptureServiceTest, OnlyARefusedCreationOrAssignmentEndsTheCall) {
    refuse();  // the creation itself
    EXPECT_EQ(test::failureOf(service.create(chain(), inbox, author, {}, {})).kind(), AppError::Kind::server);
    EXPECT_TRUE(writes.held.isEmpty());

    rc.transport->clear();
    reply(test::taskRow(taskA));
    reply("{}");
    refuse();  // Ann's assignment
    EXPECT_EQ(test::failureOf(service.create(chain(), inbox, author, {}, {})).kind(), AppError::Kind::server);
    EXPECT_EQ(writeLines(), (QStringList{u"POST tasks"_s, u"POST task_assignees"_s}));

    // A refused block, checklist line or watcher is no reason to stop.
    rc.transport->clear();
    reply(test::taskRow(taskA));
    reply("{}");
    reply("[]");
    refuse();  // the block
    refuse();  // "draft"
    reply(anyRow(taskA));
    refuse();  // Bo
    reply("[]");
    const CaptureService::Outcome outcome = test::finish(service.create({chain()[0]}, inbox, author, {}, {}));
    EXPECT_TRUE(outcome.blockRefused);
    EXPECT_EQ(writeLines().size(), 7);
    EXPECT_EQ(outcome.summary(), u"Write the brief"_s);
}

TEST_F(CaptureServiceTest, NothingToCreateSendsNothing) {
    QList<NaturalTaskResult> blank{NaturalTaskResult::plain(QString())};
    const CaptureService::Outcome outcome =
        test::finish(service.create(blank, inbox, author, {}, {{QUuid::createUuid(), u"a.txt"_s, "x"}}));
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(outcome.summary(), u"Nothing to create"_s);
    EXPECT_TRUE(outcome.attachmentsFailed.isEmpty());
}

TEST_F(CaptureServiceTest, HandOversRunOneAfterAnotherAndReportEachFailure) {
    QStringList reports;
    test::finish(CaptureService::handOver({}, bundle.aiRuns, [&](const QString& text) { reports.append(text); }));
    EXPECT_TRUE(requests().isEmpty());

    const QUuid run = QUuid::fromString(u"{99999999-0000-4000-8000-000000000001}"_s);
    reply("null");                                         // not queued: no run starts
    reply(QByteArray("\"") + uuidUpper(run).toLatin1() + "\"");
    reply(R"({"run":null,"error":"AI is not configured on the local backend."})");
    reply(QByteArray("\"") + uuidUpper(run).toLatin1() + "\"");
    reply("{}");
    const QList<CaptureService::AiHandover> handovers{{taskA, u"Write"_s, scout, u"Scout Bot"_s},
                                                      {taskB, u"Ship"_s, scout, u" Scout"_s},
                                                      {taskA, u"Read"_s, scout, u""_s}};
    test::finish(CaptureService::handOver(handovers, bundle.aiRuns, [&](const QString& text) { reports.append(text); }));
    EXPECT_EQ(lines(), (QStringList{u"POST rpc/request_ai_run"_s, u"POST rpc/request_ai_run"_s, u"POST functions:ai-member-run"_s,
                                    u"POST rpc/request_ai_run"_s, u"POST functions:ai-member-run"_s}));
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject(),
              (QJsonObject{{u"p_task_id"_s, uuidUpper(taskA)}, {u"p_ai_member_id"_s, uuidUpper(scout)}}));
    EXPECT_EQ(reports, (QStringList{u"Scout could not take \"Write\": The work wasn't queued."_s,
                                    u"Scout could not take \"Ship\": AI is not configured on the local backend."_s,
                                    u" could not take \"Read\": The run came back empty."_s}));
}

TEST(CaptureServiceValues, SummaryFallbackProjectAndHandOverTexts) {
    CaptureService::Outcome outcome;
    outcome.attachmentsFailed = {u"a.txt"_s};
    EXPECT_EQ(outcome.summary(), u"Nothing to create"_s);
    outcome.created = {TaskItem{}};
    EXPECT_EQ(outcome.summary(), QString());  // the title alone, even empty
    outcome.created.append(TaskItem{});
    EXPECT_EQ(outcome.summary(), u"2 tasks created"_s);

    const auto project = [](int n, bool archived, bool isInbox) {
        Project p;
        p.id = test::id(n);
        p.archived = archived;
        p.isInbox = isInbox;
        return p;
    };
    const auto fallbackId = [](const QList<Project>& list) -> std::optional<QUuid> {
        const auto found = CaptureService::fallbackProject(list);
        return found ? std::optional<QUuid>(found->id) : std::nullopt;
    };
    EXPECT_EQ(fallbackId({project(1, true, true), project(2, false, false)}), test::id(2));
    EXPECT_EQ(fallbackId({project(1, false, false), project(2, false, true), project(3, false, true)}), test::id(2));
    EXPECT_EQ(fallbackId({project(1, true, false)}), std::nullopt);
    EXPECT_EQ(fallbackId({}), std::nullopt);

    const auto failure = [](const QString& member, const QString& title) {
        return CaptureService::handOverFailure({QUuid(), title, QUuid(), member}, u"The work wasn't queued."_s);
    };
    EXPECT_EQ(failure(u"Ada Bot"_s, u"Ship \"it\""_s), u"Ada could not take \"Ship \"it\"\": The work wasn't queued."_s);
    EXPECT_EQ(failure(u"  Ada\tBot"_s, u"x"_s), u"Ada\tBot could not take \"x\": The work wasn't queued."_s);
    EXPECT_EQ(failure(u"   "_s, u"x"_s), u"    could not take \"x\": The work wasn't queued."_s);
}

}  // namespace
}  // namespace velmora
