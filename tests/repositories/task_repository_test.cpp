// The task repository's requests, what it counts and posts, and how it falls back or refuses.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "repositories/repository_test_support.h"
#include "stores/pending_writes.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid taskA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-000000000001}"_s);
const QUuid taskB = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-000000000002}"_s);
const QUuid taskC = QUuid::fromString(u"{cccccccc-0000-4000-8000-000000000003}"_s);
const QUuid person = QUuid::fromString(u"{dddddddd-0000-4000-8000-000000000004}"_s);
const QUuid place = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-000000000005}"_s);

// Records which status writes the outbox was asked to settle.
struct SettledStatuses final : PendingWrites {
    QList<std::pair<QUuid, QDateTime>> calls;
    QCoro::Task<bool> holdIfOffline(Mutation, std::exception_ptr) override { co_return false; }
    QCoro::Task<void> settle(QUuid taskId, QDateTime through) override {
        calls.append({taskId, through});
        co_return;
    }
};

struct TaskRepositoryTest : test::RepositoryHarness {
    SettledStatuses settled;
    TaskRepositoring& tasks() { return *bundle.task; }
    void SetUp() override {
        RepositoryHarness::SetUp();
        PendingWrites::setShared(&settled);
    }
    void TearDown() override {
        PendingWrites::setShared(nullptr);
        RepositoryHarness::TearDown();
    }
};

struct WriteCase {
    const char* name;
    std::function<void(test::RepositoryHarness&)> replies;
    std::function<QCoro::Task<void>(TaskRepositoring&)> call;
    QStringList lines;          // every request, in order
    const char* firstBody;      // "" when the first request has none
    qint64 counted;             // local writes counted
    QList<QUuid> posted;        // velmoraTaskChanged objects
    bool quiet = false;         // the first request carries the quiet header
};

template <class T>
std::function<QCoro::Task<void>(TaskRepositoring&)> dropping(std::function<QCoro::Task<T>(TaskRepositoring&)> call) {
    return [call](TaskRepositoring& r) -> QCoro::Task<void> { co_await call(r); };
}

TEST_F(TaskRepositoryTest, EachWriteSendsItsRequestCountsAndPostsAsItShould) {
    const QString a = uuidUpper(taskA), b = uuidUpper(taskB), c = uuidUpper(taskC);
    const auto oneTask = [](test::RepositoryHarness& h) { h.reply(test::taskRow(taskA)); };
    TaskInsert insert;
    insert.id = taskA;
    insert.projectId = place;
    insert.title = u"Write the brief"_s;
    TaskPatch patch;
    patch.title = u"Renamed"_s;
    patch.deadline = PatchField<QDateTime>::clear();

    const std::vector<WriteCase> cases = {
        {"create, then the issue follow-up", oneTask,
         dropping<TaskItem>([&](TaskRepositoring& r) { return r.createTask(insert); }),
         {u"POST tasks"_s, u"POST functions:github"_s},
         R"({"id": "AAAAAAAA-0000-4000-8000-000000000001", "project_id": "EEEEEEEE-0000-4000-8000-000000000005",
             "title": "Write the brief", "status": "todo", "priority": "medium"})",
         1, {}},
        {"update", oneTask, dropping<TaskItem>([&](TaskRepositoring& r) { return r.updateTask(patch, taskA, false); }),
         {u"PATCH tasks?id=eq."_s + a}, R"({"title": "Renamed", "deadline": null})", 1, {taskA}},
        {"quiet update", oneTask, dropping<TaskItem>([&](TaskRepositoring& r) { return r.updateTask(patch, taskA, true); }),
         {u"PATCH tasks?id=eq."_s + a}, R"({"title": "Renamed", "deadline": null})", 1, {taskA}, true},
        {"status, then the status follow-up", oneTask,
         dropping<TaskItem>([](TaskRepositoring& r) { return r.setStatus(TaskStatus::done, taskA); }),
         {u"PATCH tasks?id=eq."_s + a, u"POST functions:github"_s}, R"({"status": "done"})", 1, {taskA}},
        {"start date cleared", oneTask,
         dropping<TaskItem>([](TaskRepositoring& r) { return r.setStartDate(std::nullopt, taskA); }),
         {u"PATCH tasks?id=eq."_s + a}, R"({"start_date": null})", 1, {}},
        {"park two", [](auto& h) { h.reply(test::idRows({taskA})); },
         [](TaskRepositoring& r) {
             return r.parkTasks({taskA, taskB}, QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC));
         },
         {u"PATCH tasks?id=in.("_s + a + u',' + b + u")&select=id"_s},
         R"({"deadline": null, "start_date": null, "parked_at": "2025-03-01T08:00:00.000Z"})", 1, {taskA, taskB}, true},
        {"park none", nullptr, [](TaskRepositoring& r) { return r.parkTasks({}, QDateTime::currentDateTimeUtc()); }, {},
         "", 0, {}},
        {"move to a project", oneTask, dropping<TaskItem>([](TaskRepositoring& r) { return r.moveTask(taskA, place); }),
         {u"PATCH tasks?id=eq."_s + a}, R"({"project_id": "EEEEEEEE-0000-4000-8000-000000000005"})", 1, {}},
        {"reorder three", nullptr, [](TaskRepositoring& r) { return r.reorderTasks({taskC, taskA, taskB}); },
         {u"PATCH tasks?id=eq."_s + c, u"PATCH tasks?id=eq."_s + a, u"PATCH tasks?id=eq."_s + b}, R"({"position": 0})", 1,
         {}},
        {"reorder none", nullptr, [](TaskRepositoring& r) { return r.reorderTasks({}); }, {}, "", 1, {}},
        {"delete", [](auto& h) { h.reply(test::idRows({taskA})); }, [](TaskRepositoring& r) { return r.deleteTask(taskA); },
         {u"DELETE tasks?id=eq."_s + a + u"&select=id"_s}, "", 1, {taskA}},
        {"assign two", nullptr, [](TaskRepositoring& r) { return r.addAssignee(taskA, {person, taskB}, std::nullopt); },
         {u"POST task_assignees"_s, u"POST task_assignees"_s},
         R"({"task_id": "AAAAAAAA-0000-4000-8000-000000000001", "user_id": "DDDDDDDD-0000-4000-8000-000000000004"})", 1, {}},
        {"assign nobody", nullptr, [](TaskRepositoring& r) { return r.addAssignee(taskA, {}, person); }, {}, "", 1, {}},
        {"unassign", nullptr, [](TaskRepositoring& r) { return r.removeAssignee(taskA, person); },
         {u"DELETE task_assignees?task_id=eq."_s + a + u"&user_id=eq."_s + uuidUpper(person)}, "", 1, {}},
        {"nudge", [](auto& h) { h.reply(R"({"throttled": true})"); },
         dropping<NudgeOutcome>([](TaskRepositoring& r) { return r.nudgeTask(taskA); }), {u"POST rpc/nudge_task"_s},
         R"({"p_task_id": "AAAAAAAA-0000-4000-8000-000000000001"})", 0, {}},
        {"move to a workspace", [](auto& h) { h.reply(R"("AAAAAAAA-0000-4000-8000-000000000001")"); },
         dropping<QUuid>([](TaskRepositoring& r) { return r.moveToWorkspace(taskA, place, std::nullopt); }),
         {u"POST rpc/move_task_to_workspace"_s},
         R"({"p_task_id": "AAAAAAAA-0000-4000-8000-000000000001", "p_workspace_id": "EEEEEEEE-0000-4000-8000-000000000005"})",
         1, {}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        if (c.replies) c.replies(*this);
        test::TaskChangedPosts posts;
        const qint64 before = changes();
        test::finish(c.call(tasks()));
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(changes() - before, c.counted);
        EXPECT_EQ(posts.ids, c.posted);
        if (requests().isEmpty()) continue;
        const HttpRequest& first = requests().first();
        if (*c.firstBody) {
            EXPECT_EQ(test::bodyOf(first), QJsonValue(test::jsonValue(c.firstBody)));
        }
        EXPECT_EQ(first.header("x-velmora-quiet"), c.quiet ? QByteArray("1") : QByteArray());
        EXPECT_EQ(first.hasHeader("x-velmora-quiet"), c.quiet);
    }
}

TEST_F(TaskRepositoryTest, WritesAskForTheStoredRowBackAsOneObject) {
    reply(test::taskRow(taskA));
    test::finish(tasks().updateTask(TaskPatch{}, taskA, false));
    EXPECT_EQ(requests()[0].header("Prefer"), "return=representation");
    EXPECT_EQ(requests()[0].header("Accept"), "application/vnd.pgrst.object+json");
    // Positions are written one request at a time and none is read back as an object.
    rc.transport->clear();
    test::finish(tasks().reorderTasks({taskA, taskB}));
    EXPECT_EQ(test::bodyOf(requests()[1]), QJsonValue(test::jsonValue(R"({"position": 1})")));
    EXPECT_EQ(requests()[1].header("Accept"), "application/json");
}

TEST_F(TaskRepositoryTest, FollowUpsCarryTheTaskAndTheNewStatus) {
    reply(test::taskRow(taskA));
    test::finish(tasks().createTask(TaskInsert{.id = taskA, .projectId = place, .title = u"A"_s}));
    reply(test::taskRow(taskA, "in_progress"));
    test::finish(tasks().setStatus(TaskStatus::inProgress, taskA));
    ASSERT_EQ(lines(), (QStringList{u"POST tasks"_s, u"POST functions:github"_s, u"PATCH tasks?id=eq."_s + uuidUpper(taskA),
                                    u"POST functions:github"_s}));
    EXPECT_EQ(test::bodyOf(requests()[1]),
              QJsonValue(test::jsonValue(R"({"action": "auto-issue", "task_id": "AAAAAAAA-0000-4000-8000-000000000001"})")));
    EXPECT_EQ(test::bodyOf(requests()[3]),
              QJsonValue(test::jsonValue(
                  R"({"action": "sync-issue-status", "task_id": "AAAAAAAA-0000-4000-8000-000000000001", "status": "in_progress"})")));
    // The outbox dropped the queued status changes up to the moment the write started.
    ASSERT_EQ(settled.calls.size(), 1);
    EXPECT_EQ(settled.calls[0].first, taskA);
    EXPECT_EQ(settled.calls[0].second, clock.now());
}

TEST_F(TaskRepositoryTest, AFollowUpThatFailsChangesNothingForTheCaller) {
    reply(test::taskRow(taskA));
    rc.transport->enqueue(500, R"({"error": "github is down"})");
    const TaskItem created = test::finish(tasks().createTask(TaskInsert{.id = taskA, .projectId = place, .title = u"A"_s}));
    EXPECT_EQ(created.id, taskA);
}

TEST_F(TaskRepositoryTest, RefusedAndFailedWritesStayCountedAndPostNothing) {
    struct Case {
        const char* name;
        std::function<void(test::RepositoryHarness&)> replies;
        std::function<QCoro::Task<void>(TaskRepositoring&)> call;
        AppError::Kind kind;
        const char* message;  // "" when the message is the backend's
        int sent;
    };
    const std::vector<Case> cases = {
        {"park: no row changed", [](auto& h) { h.reply("[]"); },
         [](TaskRepositoring& r) { return r.parkTasks({taskA}, QDateTime::currentDateTimeUtc()); }, AppError::Kind::server,
         "Those tasks were not yours to change.", 1},
        {"delete: no row deleted", [](auto& h) { h.reply("[]"); }, [](TaskRepositoring& r) { return r.deleteTask(taskA); },
         AppError::Kind::server, "That task was not yours to delete.", 1},
        {"status refused", [](auto& h) { h.refuse(); },
         dropping<TaskItem>([](TaskRepositoring& r) { return r.setStatus(TaskStatus::done, taskA); }),
         AppError::Kind::server, "", 1},
        {"update refused", [](auto& h) { h.refuse(); },
         dropping<TaskItem>([](TaskRepositoring& r) { return r.updateTask(TaskPatch{}, taskA, true); }),
         AppError::Kind::server, "", 1},
        {"reorder stops at the second failure", [](auto& h) { h.reply("[]"); h.refuse(); },
         [](TaskRepositoring& r) { return r.reorderTasks({taskA, taskB, taskC}); }, AppError::Kind::server, "", 2},
        {"assignment stops at a refusal that is not a duplicate", [](auto& h) { h.refuse(); },
         [](TaskRepositoring& r) { return r.addAssignee(taskA, {person, taskB}, std::nullopt); }, AppError::Kind::server,
         "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        c.replies(*this);
        test::TaskChangedPosts posts;
        const qint64 before = changes();
        const AppError error = test::failureOf(c.call(tasks()));
        EXPECT_EQ(error.kind(), c.kind);
        if (*c.message) {
            EXPECT_EQ(error.text(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(requests().size(), c.sent);
        EXPECT_EQ(changes() - before, 1);
        EXPECT_TRUE(posts.ids.isEmpty());
    }
    // Nothing was settled or followed up after the refused status change.
    EXPECT_TRUE(settled.calls.isEmpty());
}

TEST_F(TaskRepositoryTest, SomeoneAlreadyAssignedIsSkipped) {
    refuse("23505", 409);
    test::finish(tasks().addAssignee(taskA, {person, taskB}, place));
    ASSERT_EQ(requests().size(), 2);
    EXPECT_EQ(test::bodyOf(requests()[1]),
              QJsonValue(test::jsonValue(R"({"task_id": "AAAAAAAA-0000-4000-8000-000000000001",
                                             "user_id": "BBBBBBBB-0000-4000-8000-000000000002",
                                             "assigned_by": "EEEEEEEE-0000-4000-8000-000000000005"})")));
}

TEST_F(TaskRepositoryTest, StartDatesAreTheDayInTheLocalZone) {
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    reply(test::taskRow(taskA));
    // 23:30 in New York on the 1st is already the 2nd in UTC.
    test::finish(tasks().setStartDate(QDateTime(QDate(2025, 3, 2), QTime(4, 30), Qt::UTC), taskA));
    if (previous.isNull()) qunsetenv("TZ");
    else qputenv("TZ", previous);
    EXPECT_EQ(test::bodyOf(requests()[0]), QJsonValue(test::jsonValue(R"({"start_date": "2025-03-01"})")));
}

// ---- reads ------------------------------------------------------------------------------

TEST_F(TaskRepositoryTest, AProjectsTasksFallBackToTwoReadsWhenTheEmbedFails) {
    const QString project = uuidUpper(place);
    refuse("PGRST200", 400);
    reply(u"["_s.toUtf8() + test::taskRow(taskA) + "," + test::taskRow(taskB) + "]");
    reply(QByteArray(R"([{"id": "11111111-0000-4000-8000-000000000000", "task_id": "BBBBBBBB-0000-4000-8000-000000000002",
                         "user_id": "DDDDDDDD-0000-4000-8000-000000000004"}])"));
    const QList<TaskItem> found = test::finish(tasks().fetchTasks(place));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].assignees, QList<TaskAssignee>());
    ASSERT_EQ(found[1].assignees->size(), 1);
    EXPECT_EQ(found[1].assignees->first().userId, person);
    ASSERT_EQ(requests().size(), 3);
    EXPECT_EQ(test::param(requests()[0], u"select"_s), TaskItem::selectWithAssignees().simplified().remove(u' '));
    EXPECT_EQ(test::param(requests()[0], u"order"_s), u"position.asc.nullslast"_s);
    EXPECT_EQ(test::param(requests()[1], u"select"_s), TaskItem::listColumns().simplified().remove(u' '));
    EXPECT_EQ(test::param(requests()[1], u"project_id"_s), u"eq."_s + project);
    EXPECT_EQ(test::param(requests()[2], u"task_id"_s), u"in.("_s + uuidUpper(taskA) + u',' + uuidUpper(taskB) + u')');

    // No tasks: no assignee read.
    rc.transport->clear();
    refuse("PGRST200", 400);
    reply("[]");
    EXPECT_TRUE(test::finish(tasks().fetchTasks(place)).isEmpty());
    EXPECT_EQ(requests().size(), 2);

    // When the second attempt fails too, its error is the one thrown.
    rc.transport->clear();
    refuse("PGRST200", 400);
    rc.transport->enqueue(404, R"({"code": "42P01", "message": "second attempt"})");
    EXPECT_TRUE(test::failureOf(tasks().fetchTasks(place)).text().contains(u"second attempt"_s));
}

TEST_F(TaskRepositoryTest, SearchTermsBecomeOneQuotedOrGroupEach) {
    struct Case {
        const char* name;
        QList<QString> terms;
        QStringList groups;
    };
    const std::vector<Case> cases = {
        {"only asterisks and nothing", {u"*"_s, u""_s}, {}},
        {"an asterisk inside a word is dropped", {u"pl*an"_s},
         {uR"((title.ilike."*plan*",description.ilike."*plan*"))"_s}},
        {"filter syntax stays text", {u"a,b.c:d(e)"_s},
         {uR"((title.ilike."*a,b.c:d(e)*",description.ilike."*a,b.c:d(e)*"))"_s}},
        {"quotes and backslashes are escaped", {uR"(say "hi"\)"_s},
         {uR"((title.ilike."*say \"hi\"\\\\*",description.ilike."*say \"hi\"\\\\*"))"_s}},
        {"pattern wildcards are plain text", {u"50%_off"_s},
         {uR"((title.ilike."*50\\%\\_off*",description.ilike."*50\\%\\_off*"))"_s}},
        {"two terms, two groups", {u"plan"_s, u"q3"_s},
         {uR"((title.ilike."*plan*",description.ilike."*plan*"))"_s,
          uR"((title.ilike."*q3*",description.ilike."*q3*"))"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        test::finish(tasks().searchTasks(c.terms, {place, taskC}, 25));
        ASSERT_EQ(requests().size(), 1);
        const QUrlQuery query(requests()[0].url);
        EXPECT_EQ(query.allQueryItemValues(u"or"_s, QUrl::FullyDecoded), c.groups);
        EXPECT_EQ(query.queryItemValue(u"projects.workspace_id"_s, QUrl::FullyDecoded),
                  u"in.("_s + uuidUpper(place) + u',' + uuidUpper(taskC) + u')');
        EXPECT_EQ(query.queryItemValue(u"projects.archived"_s), u"eq.false"_s);
        EXPECT_EQ(query.queryItemValue(u"order"_s), u"updated_at.desc.nullslast"_s);
        EXPECT_EQ(query.queryItemValue(u"limit"_s), u"25"_s);
        EXPECT_TRUE(query.queryItemValue(u"select"_s, QUrl::FullyDecoded).endsWith(u",projects!inner(workspace_id,archived)"_s));
    }
    rc.transport->clear();
    EXPECT_TRUE(test::finish(tasks().searchTasks({}, {place}, 5)).isEmpty());
    EXPECT_TRUE(test::finish(tasks().searchTasks({u"plan"_s}, {}, 5)).isEmpty());
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(TaskRepositoryTest, EveryReadOfTasksShowsTheStatusQueuedOffline) {
    QueuedStatuses::shared().replaceStatuses({{taskA, TaskStatus::done}});
    const QByteArray list = "[" + test::taskRow(taskA) + "," + test::taskRow(taskB) + "]";
    struct Read {
        const char* name;
        std::function<void(test::RepositoryHarness&)> replies;
        std::function<QCoro::Task<QList<TaskItem>>(TaskRepositoring&)> call;
    };
    const std::vector<Read> reads = {
        {"project", [&](auto& h) { h.reply(list); }, [](TaskRepositoring& r) { return r.fetchTasks(place); }},
        {"workspace", [&](auto& h) { h.reply(list); },
         [](TaskRepositoring& r) { return r.fetchWorkspaceTasks(place, true); }},
        {"search", [&](auto& h) { h.reply(list); },
         [](TaskRepositoring& r) { return r.searchTasks({u"brief"_s}, {place}, 10); }},
        {"subtasks", [&](auto& h) { h.reply(list); }, [](TaskRepositoring& r) { return r.fetchSubtasks(taskC); }},
        {"one task", [](auto& h) { h.reply(test::taskRow(taskA)); h.reply("[]"); },
         [](TaskRepositoring& r) -> QCoro::Task<QList<TaskItem>> {
             const TaskItem one = co_await r.fetchTask(taskA);
             co_return QList<TaskItem>{one};
         }},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        read.replies(*this);
        const QList<TaskItem> found = test::finish(read.call(tasks()));
        ASSERT_FALSE(found.isEmpty());
        EXPECT_EQ(found[0].status, TaskStatus::done);
        if (found.size() > 1) {
            EXPECT_EQ(found[1].status, TaskStatus::todo);
        }
    }
}

TEST_F(TaskRepositoryTest, SingleReadsAndTheirEmptyAnswers) {
    reply(R"({"description_rich": null})");
    EXPECT_FALSE(test::finish(tasks().fetchRichNote(taskA)).has_value());
    reply(R"({"description_rich": {"type": "doc"}})");
    EXPECT_TRUE(test::finish(tasks().fetchRichNote(taskA)).has_value());
    reply(test::taskRow(taskA));
    reply("[]");
    const TaskItem one = test::finish(tasks().fetchTask(taskA));
    EXPECT_EQ(one.assignees, QList<TaskAssignee>());
    const QStringList sent = lines();
    const QString a = uuidUpper(taskA);
    EXPECT_EQ(sent, (QStringList{u"GET tasks?select=description_rich&id=eq."_s + a, u"GET tasks?select=description_rich&id=eq."_s + a,
                                 u"GET tasks?select=*&id=eq."_s + a,
                                 u"GET task_assignees?select=*,profile:profiles!user_id(*)&task_id=eq."_s + a}));
    rc.transport->clear();
    reply("[]");
    test::finish(tasks().fetchWorkspaceTasks(place, false));
    EXPECT_EQ(test::bodyOf(requests()[0]),
              QJsonValue(test::jsonValue(R"({"p_workspace_id": "EEEEEEEE-0000-4000-8000-000000000005", "p_with_notes": false})")));
}

}  // namespace
}  // namespace velmora
