// What the bulk edit runner sends for each verb and for its undo, in which order and with which
// bodies and headers; its summaries, sounds and refusals. Through the recording transport.
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "capture/bulk_command_parser.h"
#include "capture/bulk_edit_runner.h"
#include "capture_test_support.h"
#include "foundation/user_defaults.h"
#include "platform/testing/recording_sound_players.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid taskA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-000000000001}"_s);
const QUuid taskB = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-000000000002}"_s);
const QUuid taskC = QUuid::fromString(u"{cccccccc-0000-4000-8000-000000000003}"_s);
const QUuid elena = QUuid::fromString(u"{dddddddd-0000-4000-8000-000000000004}"_s);
const QUuid me = QUuid::fromString(u"{dddddddd-0000-4000-8000-000000000005}"_s);
const QUuid projectOne = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-000000000001}"_s);
const QUuid projectTwo = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-000000000002}"_s);
const QUuid projectThree = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-000000000003}"_s);

// A: due 7 March, to do, low, project one, Elena on it. B: no deadline, done, high, project two,
// nobody on it. C: due 20 March (the clocks change on the 30th), in review, medium, project one,
// assignees not loaded.
const QList<TaskItem> threeTasks{
    test::task(taskA, test::at(2025, 3, 7), TaskStatus::todo, TaskPriority::low, projectOne, QList<QUuid>{elena}),
    test::task(taskB, std::nullopt, TaskStatus::done, TaskPriority::high, projectTwo, QList<QUuid>{}),
    test::task(taskC, test::at(2025, 3, 20), TaskStatus::review, TaskPriority::medium, projectOne, std::nullopt),
};

QString patchLine(const QUuid& id) { return u"PATCH tasks?id=eq."_s + uuidUpper(id); }

struct BulkRunnerTest : test::RepositoryHarness {
    ScopedCalendar calendar{Calendar(test::rome(), 2)};
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    testing::RecordingSoundPlayers players;
    std::unique_ptr<TaskSounds> sounds;

    void SetUp() override {
        RepositoryHarness::SetUp();
        // Every update reads its row back; any row will do.
        rc.transport->setFallback({200, {{"Content-Type", "application/json"}}, test::taskRow(taskA)});
        freshSounds();
    }
    void freshSounds() {
        players = {};
        sounds = std::make_unique<TaskSounds>(&defaults, players.factory(), clock);
    }
    BulkEditRunner runner() { return BulkEditRunner(bundle.task, *sounds); }

    // The requests to tables, without the issue-tracker follow-ups that status writes start.
    QList<HttpRequest> tableRequests() const {
        QList<HttpRequest> out;
        for (const HttpRequest& r : requests()) {
            if (!r.url.path().startsWith(u"/functions/"_s)) out.append(r);
        }
        return out;
    }
    QStringList tableLines() const {
        QStringList out;
        for (const HttpRequest& r : tableRequests()) out.append(test::requestLine(r));
        return out;
    }
    QList<QJsonValue> tableBodies() const {
        QList<QJsonValue> out;
        for (const HttpRequest& r : tableRequests()) out.append(r.body.isEmpty() ? QJsonValue() : test::bodyOf(r));
        return out;
    }
    QList<bool> quietFlags() const {
        QList<bool> out;
        for (const HttpRequest& r : tableRequests()) out.append(r.header("x-velmora-quiet") == "1");
        return out;
    }
};

QJsonValue json(const char* text) { return test::jsonValue(text); }

TEST_F(BulkRunnerTest, EachVerbSendsOneRequestPerTaskInOrderAndItsUndoRestores) {
    const QString a = uuidUpper(taskA), b = uuidUpper(taskB), c = uuidUpper(taskC);
    const auto deleteLine = [](const QString& task) { return u"DELETE task_assignees?task_id=eq."_s + task + u"&user_id=eq."_s + uuidUpper(elena); };
    const QStringList patches{patchLine(taskA), patchLine(taskB), patchLine(taskC)};
    struct Case {
        const char* name;
        BulkAction action;
        QStringList lines;
        QList<QJsonValue> bodies;
        bool quiet;
        QString summary;
        QStringList sounds;
        std::optional<QStringList> undoLines;  // none: no undo
        QList<QJsonValue> undoBodies;
    };
    const QJsonValue none;
    const std::vector<Case> cases{
        {"assign", {.verb = BulkVerb::assign, .assignee = ParsedAssignee{elena, u"Elena Neri"_s, {}, {}}},
         {u"POST task_assignees"_s, u"POST task_assignees"_s, u"POST task_assignees"_s},
         {json(R"({"task_id": "AAAAAAAA-0000-4000-8000-000000000001", "user_id": "DDDDDDDD-0000-4000-8000-000000000004",
                   "assigned_by": "DDDDDDDD-0000-4000-8000-000000000005"})"),
          json(R"({"task_id": "BBBBBBBB-0000-4000-8000-000000000002", "user_id": "DDDDDDDD-0000-4000-8000-000000000004",
                   "assigned_by": "DDDDDDDD-0000-4000-8000-000000000005"})"),
          json(R"({"task_id": "CCCCCCCC-0000-4000-8000-000000000003", "user_id": "DDDDDDDD-0000-4000-8000-000000000004",
                   "assigned_by": "DDDDDDDD-0000-4000-8000-000000000005"})")},
         false, u"3 tasks · assign to Elena Neri"_s, {},
         // A had Elena already; C's assignees were not loaded, so it counts as not having her.
         QStringList{deleteLine(b), deleteLine(c)}, {none, none}},
        {"move", {.verb = BulkVerb::move, .project = ParsedProject{projectThree, u"Launch"_s}},
         patches,
         {json(R"({"project_id": "EEEEEEEE-0000-4000-8000-000000000003"})"),
          json(R"({"project_id": "EEEEEEEE-0000-4000-8000-000000000003"})"),
          json(R"({"project_id": "EEEEEEEE-0000-4000-8000-000000000003"})")},
         false, u"3 tasks · move to Launch"_s, {}, patches,
         {json(R"({"project_id": "EEEEEEEE-0000-4000-8000-000000000001"})"),
          json(R"({"project_id": "EEEEEEEE-0000-4000-8000-000000000002"})"),
          json(R"({"project_id": "EEEEEEEE-0000-4000-8000-000000000001"})")}},
        {"priority", {.verb = BulkVerb::priority, .priority = TaskPriority::high},
         patches, {json(R"({"priority": "high"})"), json(R"({"priority": "high"})"), json(R"({"priority": "high"})")},
         true, u"3 tasks · set high priority"_s, {}, patches,
         {json(R"({"priority": "low"})"), json(R"({"priority": "high"})"), json(R"({"priority": "medium"})")}},
        {"deadline set", {.verb = BulkVerb::deadline, .deadline = test::at(2025, 3, 14), .deadlineLabel = u"Fri, Mar 14"_s},
         patches,
         {json(R"({"deadline": "2025-03-14T17:00:00.000Z"})"), json(R"({"deadline": "2025-03-14T17:00:00.000Z"})"),
          json(R"({"deadline": "2025-03-14T17:00:00.000Z"})")},
         true, u"3 tasks · set deadline Fri, Mar 14"_s, {}, patches,
         {json(R"({"deadline": "2025-03-07T17:00:00.000Z"})"), json(R"({"deadline": null})"),
          json(R"({"deadline": "2025-03-20T17:00:00.000Z"})")}},
        {"deadline cleared", {.verb = BulkVerb::deadline, .clearsDeadline = true},
         patches, {json(R"({"deadline": null})"), json(R"({"deadline": null})"), json(R"({"deadline": null})")},
         true, u"3 tasks · clear deadline"_s, {}, patches,
         {json(R"({"deadline": "2025-03-07T17:00:00.000Z"})"), json(R"({"deadline": null})"),
          json(R"({"deadline": "2025-03-20T17:00:00.000Z"})")}},
        // Two weeks are fourteen calendar days: 18:00 in Rome stays 18:00 across the change.
        {"deadline two weeks later",
         {.verb = BulkVerb::deadline, .deadlineShift = RelativeShift{2, RelativeShift::Unit::week, u"2 weeks later"_s, true}},
         {patchLine(taskA), patchLine(taskC)},
         {json(R"({"deadline": "2025-03-21T17:00:00.000Z"})"), json(R"({"deadline": "2025-04-03T16:00:00.000Z"})")},
         true, u"3 tasks · move deadline 2 weeks later"_s, {}, patches,
         {json(R"({"deadline": "2025-03-07T17:00:00.000Z"})"), json(R"({"deadline": null})"),
          json(R"({"deadline": "2025-03-20T17:00:00.000Z"})")}},
        {"deadline 90 minutes earlier",
         {.verb = BulkVerb::deadline,
          .deadlineShift = RelativeShift{-90, RelativeShift::Unit::minute, u"90 minutes earlier"_s, true}},
         {patchLine(taskA), patchLine(taskC)},
         {json(R"({"deadline": "2025-03-07T15:30:00.000Z"})"), json(R"({"deadline": "2025-03-20T15:30:00.000Z"})")},
         true, u"3 tasks · move deadline 90 minutes earlier"_s, {}, patches,
         {json(R"({"deadline": "2025-03-07T17:00:00.000Z"})"), json(R"({"deadline": null})"),
          json(R"({"deadline": "2025-03-20T17:00:00.000Z"})")}},
        {"deadline a month later",
         {.verb = BulkVerb::deadline, .deadlineShift = RelativeShift{1, RelativeShift::Unit::month, u"1 month later"_s, true}},
         {patchLine(taskA), patchLine(taskC)},
         {json(R"({"deadline": "2025-04-07T16:00:00.000Z"})"), json(R"({"deadline": "2025-04-20T16:00:00.000Z"})")},
         true, u"3 tasks · move deadline 1 month later"_s, {}, patches,
         {json(R"({"deadline": "2025-03-07T17:00:00.000Z"})"), json(R"({"deadline": null})"),
          json(R"({"deadline": "2025-03-20T17:00:00.000Z"})")}},
        {"complete", {.verb = BulkVerb::complete},
         patches, {json(R"({"status": "done"})"), json(R"({"status": "done"})"), json(R"({"status": "done"})")},
         false, u"3 tasks · mark complete"_s, {u"task-complete"_s}, patches,
         {json(R"({"status": "todo"})"), json(R"({"status": "done"})"), json(R"({"status": "review"})")}},
        {"reopen", {.verb = BulkVerb::reopen},
         patches, {json(R"({"status": "todo"})"), json(R"({"status": "todo"})"), json(R"({"status": "todo"})")},
         false, u"3 tasks · reopen"_s, {u"task-uncomplete"_s}, patches,
         {json(R"({"status": "todo"})"), json(R"({"status": "done"})"), json(R"({"status": "review"})")}},
        {"delete", {.verb = BulkVerb::delete_},
         {u"DELETE tasks?id=eq."_s + a + u"&select=id"_s, u"DELETE tasks?id=eq."_s + b + u"&select=id"_s,
          u"DELETE tasks?id=eq."_s + c + u"&select=id"_s},
         {none, none, none}, false, u"3 tasks · delete"_s, {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        freshSounds();
        if (c.action.verb == BulkVerb::delete_) {
            for (const QUuid& id : {taskA, taskB, taskC}) reply(test::idRows({id}));
        }
        const BulkEditResult result = test::finish(runner().apply(BulkCommand{c.action, {}, false}, threeTasks, me));
        EXPECT_EQ(tableLines(), c.lines);
        EXPECT_EQ(tableBodies(), c.bodies);
        EXPECT_EQ(quietFlags(), QList<bool>(c.lines.size(), c.quiet));
        EXPECT_EQ(result.summary, c.summary);
        EXPECT_EQ(players.played, c.sounds);
        ASSERT_EQ(result.undo.has_value(), c.undoLines.has_value());
        if (!result.undo) continue;

        rc.transport->clear();
        test::finish((*result.undo)());
        EXPECT_EQ(tableLines(), *c.undoLines);
        EXPECT_EQ(tableBodies(), c.undoBodies);
        EXPECT_EQ(quietFlags(), QList<bool>(c.undoLines->size(), c.quiet));
        EXPECT_EQ(players.played, c.sounds);  // an undo plays nothing
    }
}

TEST_F(BulkRunnerTest, EmptyListsAndSingleTasks) {
    // Nothing given: nothing sent or checked, no undo, even without a target.
    const BulkEditResult empty = test::finish(runner().apply(BulkCommand{{.verb = BulkVerb::assign}, {}, true}, {}, me));
    EXPECT_EQ(empty.summary, u"0 tasks · assign…"_s);
    EXPECT_FALSE(empty.undo.has_value());
    EXPECT_TRUE(requests().isEmpty());

    const BulkEditResult one =
        test::finish(runner().apply(BulkCommand{{.verb = BulkVerb::complete}, {}, false}, {threeTasks[1]}, me));
    EXPECT_EQ(one.summary, u"1 task · mark complete"_s);
    // B is done already: no sound, the status is still written, and the undo writes done again.
    EXPECT_TRUE(players.played.isEmpty());
    EXPECT_EQ(tableLines(), QStringList{patchLine(taskB)});
    rc.transport->clear();
    test::finish((*one.undo)());
    EXPECT_EQ(tableBodies(), QList<QJsonValue>{json(R"({"status": "done"})")});
}

TEST_F(BulkRunnerTest, AssignmentsWithoutAnActingUserAndUndoThatHasNothingToRemove) {
    const QList<TaskItem> elenasTasks{
        test::task(taskA, std::nullopt, TaskStatus::todo, TaskPriority::low, projectOne, QList<QUuid>{elena, me}),
        test::task(taskB, std::nullopt, TaskStatus::todo, TaskPriority::low, projectOne, QList<QUuid>{elena}),
    };
    const BulkAction assign{.verb = BulkVerb::assign, .assignee = ParsedAssignee{elena, u"Elena Neri"_s, {}, {}}};
    BulkEditResult result = test::finish(runner().apply(BulkCommand{assign, {}, false}, elenasTasks, std::nullopt));
    EXPECT_EQ(result.summary, u"2 tasks · assign to Elena Neri"_s);
    EXPECT_EQ(tableBodies(),
              (QList<QJsonValue>{
                  json(R"({"task_id": "AAAAAAAA-0000-4000-8000-000000000001", "user_id": "DDDDDDDD-0000-4000-8000-000000000004"})"),
                  json(R"({"task_id": "BBBBBBBB-0000-4000-8000-000000000002", "user_id": "DDDDDDDD-0000-4000-8000-000000000004"})"),
              }));
    rc.transport->clear();
    ASSERT_TRUE(result.undo);
    test::finish((*result.undo)());
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(BulkRunnerTest, TheUndoOutlivesTheRunnerAndRunsAgain) {
    std::optional<BulkUndo> undo;
    {
        BulkEditRunner shortLived(bundle.task, *sounds);
        undo = test::finish(shortLived.apply(BulkCommand{{.verb = BulkVerb::priority, .priority = TaskPriority::low}, {}, false},
                                             {threeTasks[0]}, me))
                   .undo;
    }
    rc.transport->clear();
    ASSERT_TRUE(undo);
    test::finish((*undo)());
    test::finish((*undo)());
    EXPECT_EQ(tableBodies(), (QList<QJsonValue>{json(R"({"priority": "low"})"), json(R"({"priority": "low"})")}));
}

TEST_F(BulkRunnerTest, MissingTargetsAndShiftsBeyondReachAreRefusedBeforeAnyRequest) {
    const std::vector<std::pair<BulkAction, QString>> missing{
        {{.verb = BulkVerb::assign}, u"That assign command is missing what to assign to."_s},
        {{.verb = BulkVerb::move}, u"That move command is missing what to move to."_s},
        {{.verb = BulkVerb::priority}, u"That priority command is missing what to priority to."_s},
        {{.verb = BulkVerb::deadline, .deadlineLabel = u"Fri"_s}, u"That deadline command is missing what to deadline to."_s},
    };
    for (const auto& [action, message] : missing) {
        SCOPED_TRACE(message.toStdString());
        try {
            test::finish(runner().apply(BulkCommand{action, {}, false}, threeTasks, me));
            ADD_FAILURE() << "ran";
        } catch (const BulkEditError& error) {
            EXPECT_EQ(error.verb(), action.verb);
            EXPECT_EQ(error.errorDescription(), message);
            EXPECT_EQ(QString::fromUtf8(error.what()), message);
        }
    }

    // Two quintillion weeks: more days than 64 bits hold.
    const auto parsed = BulkCommandParser::parse(u"posticipa di 2000000000000000000 settimane"_s,
                                                 BulkParseContext{.now = test::wednesday()});
    ASSERT_TRUE(parsed && parsed->action.deadlineShift);
    const AppError refused = test::failureOf(runner().apply(*parsed, threeTasks, me));
    EXPECT_EQ(refused.kind(), AppError::Kind::invalidInput);
    EXPECT_EQ(refused.userMessage(), u"That shift is too large."_s);

    // Days beyond any date keep each deadline as it was.
    const BulkAction farDays{.verb = BulkVerb::deadline,
                             .deadlineShift = RelativeShift{std::numeric_limits<qint64>::max(), RelativeShift::Unit::day,
                                                            u"x"_s, true}};
    EXPECT_TRUE(requests().isEmpty());
    test::finish(runner().apply(BulkCommand{farDays, {}, false}, {threeTasks[0]}, me));
    EXPECT_EQ(tableBodies(), QList<QJsonValue>{json(R"({"deadline": "2025-03-07T17:00:00.000Z"})")});
}

TEST_F(BulkRunnerTest, TheFirstFailureEndsTheRunWithTheRepositoryError) {
    reply(test::idRows({taskA}));
    reply("[]");  // B was not the user's to delete
    const AppError error =
        test::failureOf(runner().apply(BulkCommand{{.verb = BulkVerb::delete_}, {}, false}, threeTasks, me));
    EXPECT_EQ(error.kind(), AppError::Kind::server);
    EXPECT_EQ(error.userMessage(), u"That task was not yours to delete."_s);
    EXPECT_EQ(tableLines().size(), 2);  // C was never asked for

    rc.transport->clear();
    refuse("42501");
    const AppError refused = test::failureOf(
        runner().apply(BulkCommand{{.verb = BulkVerb::priority, .priority = TaskPriority::low}, {}, false}, threeTasks, me));
    EXPECT_EQ(refused.kind(), AppError::Kind::server);
    EXPECT_EQ(tableLines(), QStringList{patchLine(taskA)});
}

}  // namespace
}  // namespace velmora
