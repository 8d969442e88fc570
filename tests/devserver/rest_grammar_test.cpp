// The REST query grammar against the local backend: each query string and the rows it returns.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

#include "devserver/rest_test_support.h"
#include "support/test_support.h"
#include "rest_query.h"

namespace velmora::test {
namespace {

using devserver::Condition;
using devserver::parseLogicGroup;
using devserver::parseSelect;
using devserver::RestParseError;
using devserver::SelectItem;

TEST(RestGrammarParse, SelectTrees) {
    const auto items = parseSelect(QStringLiteral(" id , who : profiles!assignee_id!inner ( full_name , \"a b\" ),*"));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].name, QStringLiteral("id"));
    EXPECT_EQ(items[1].kind, SelectItem::Kind::Embed);
    EXPECT_EQ(items[1].alias, QStringLiteral("who"));
    EXPECT_EQ(items[1].name, QStringLiteral("profiles"));
    EXPECT_EQ(items[1].hint, QStringLiteral("assignee_id"));
    EXPECT_TRUE(items[1].inner);
    ASSERT_EQ(items[1].children.size(), 2);
    EXPECT_EQ(items[1].children[1].name, QStringLiteral("a b"));
    EXPECT_EQ(items[2].kind, SelectItem::Kind::Star);

    for (const char* bad : {"a,(b", "a)", "x:y:z(", "a;b", "rel!a!b!c(x)", "\"a"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseSelect(QString::fromLatin1(bad)), RestParseError);
    }
}

TEST(RestGrammarParse, LogicGroupsKeepQuotedValuesWhole) {
    const auto group = parseLogicGroup(QStringLiteral("(a.eq.\"x, (y)\",not.and(b.is.null,c.in.(1,\"2,3\")),d.not.eq.\\z)"));
    ASSERT_EQ(group.size(), 3);
    EXPECT_EQ(group[0].leaf.value, QStringLiteral("x, (y)"));
    EXPECT_EQ(group[1].type, Condition::Type::And);
    EXPECT_TRUE(group[1].negate);
    ASSERT_EQ(group[1].children.size(), 2);
    EXPECT_EQ(group[1].children[1].leaf.value, QStringLiteral("(1,\"2,3\")"));
    EXPECT_EQ(devserver::arrayLiteralFromList(group[1].children[1].leaf.value), QStringLiteral("{\"1\",\"2,3\"}"));
    EXPECT_TRUE(group[2].leaf.negate);
    EXPECT_EQ(devserver::arrayLiteralFromList(QStringLiteral("(\"a\\\"b\",c\\d)")),
              QStringLiteral("{\"a\\\"b\",\"c\\\\d\"}"));
    for (const char* bad : {"a.eq.1", "(a.eq.1", "(a.zz.1)", "(a)", "(a.eq.\"1)"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseLogicGroup(QString::fromLatin1(bad)), RestParseError);
    }
}

TEST(RestGrammarParse, NestingStopsAtTheCap) {
    using devserver::kMaxNesting;
    const auto groups = [](int levels) {
        return QStringLiteral("(") + QStringLiteral("or(").repeated(levels - 1) + QStringLiteral("a.eq.1") +
               QStringLiteral(")").repeated(levels);
    };
    const auto embeds = [](int levels) {
        return QStringLiteral("r(").repeated(levels - 1) + QStringLiteral("a") + QStringLiteral(")").repeated(levels - 1);
    };
    EXPECT_NO_THROW(parseLogicGroup(groups(kMaxNesting)));
    EXPECT_THROW(parseLogicGroup(groups(kMaxNesting + 1)), RestParseError);
    EXPECT_NO_THROW(parseSelect(embeds(kMaxNesting)));
    EXPECT_THROW(parseSelect(embeds(kMaxNesting + 1)), RestParseError);
}

class RestGrammar : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (localBackend()) world_ = new RestWorld(RestWorld::create());
    }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    void SetUp() override { VELMORA_REQUIRE_LOCAL_BACKEND(); }
    static RestWorld* world_;
};
RestWorld* RestGrammar::world_ = nullptr;

TEST_F(RestGrammar, QueriesReturnTheirRows) {
    struct Case {
        const char* query;  // after /rest/v1/tasks?project_id=in.({A},{B})&
        QStringList expected;
    };
    const QString review = QStringLiteral("Review, edit (draft)");
    const std::vector<Case> cases = {
        {"select=title&order=title.asc", {"Plan launch", review, "Write report", "plan party"}},
        {"select=title&priority=eq.high&order=title", {"Write report", "plan party"}},
        {"select=title&priority=neq.high&order=title.desc", {review, "Plan launch"}},
        {"select=title&deadline=gte.2025-03-01T09:30:00.250Z&order=deadline.asc", {"Write report", "plan party"}},
        {"select=title&deadline=lt.2025-03-01T09:30:00%2B00:00", {"Plan launch"}},
        {"select=title&deadline=is.null", {review}},
        {"select=title&deadline=not.is.null&order=deadline.desc", {"plan party", "Write report", "Plan launch"}},
        {"select=title&order=deadline.asc.nullsfirst,title", {review, "Plan launch", "Write report", "plan party"}},
        {"select=title&order=deadline.desc.nullslast", {"plan party", "Write report", "Plan launch", review}},
        {"select=title&title=ilike.*PLAN*&order=title", {"Plan launch", "plan party"}},
        {"select=title&title=like.Plan*", {"Plan launch"}},
        {"select=title&title=match.^Pl", {"Plan launch"}},
        {"select=title&title=imatch.^pl&order=title", {"Plan launch", "plan party"}},
        {"select=title&or=(title.eq.\"Review, edit (draft)\",priority.eq.medium)&order=title", {"Plan launch", review}},
        {"select=title&or=(priority.eq.low,and(priority.eq.high,deadline.gt.2025-03-15T00:00:00Z))&order=title",
         {review, "plan party"}},
        {"select=title&not.or=(priority.eq.high,priority.eq.low)", {"Plan launch"}},
        {"select=title&or=(title.ilike.\"*edit (d*\",title.in.(\"Plan launch\",x))&order=title", {"Plan launch", review}},
        {"select=title&title=in.(\"Review, edit (draft)\",\"Plan launch\")&order=title", {"Plan launch", review}},
        {"select=title&title=not.in.(\"Plan launch\")&order=title&limit=2", {review, "Write report"}},
        {"select=title&order=title&limit=2&offset=1", {review, "Write report"}},
        {"select=title&status=eq.done", {review}},
        {"select=title&parent_task_id=not.is.null", {"plan party"}},
        {"select=title&id=eq.{T1}", {"Write report"}},
        {"select=title&id=in.({T1},{T3})&order=title", {"Plan launch", "Write report"}},
        {"select=title,project:projects!inner(name)&project.name=eq.Beta&order=title", {"Plan launch", "plan party"}},
        {"select=title,projects!inner(archived)&projects.archived=is.true&order=title", {"Plan launch", "plan party"}},
        {"select=title,task_assignees!inner(user_id)&task_assignees.user_id=eq.{U}", {"Write report"}},
        {"select=title,task_assignees(user_id)&task_assignees=not.is.null", {"Write report"}},
        {"select=title,task_assignees(user_id)&task_assignees=is.null&order=title", {"Plan launch", review, "plan party"}},
        {"select=title&title=eq.nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const BackendReply reply = restAs(*world_, "GET",
                                          QStringLiteral("/rest/v1/tasks?project_id=in.({A},{B})&") +
                                              QString::fromUtf8(c.query));
        ASSERT_EQ(reply.status, 200) << reply.body.constData();
        EXPECT_EQ(titles(reply.json()), c.expected);
    }
}

TEST_F(RestGrammar, EmbedsTakeTheShapeOfTheirRelationship) {
    const BackendReply reply = restAs(
        *world_, "GET",
        QStringLiteral("/rest/v1/tasks?id=eq.{T4}&select= title , project : projects ( name , workspace:workspaces(name) ),"
                       "parent:tasks!parent_task_id(title),task_assignees(user_id),deadline"));
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const QJsonObject row = reply.json().toArray().at(0).toObject();
    EXPECT_EQ(row.value("project").toObject().value("name").toString(), "Beta");
    EXPECT_EQ(row.value("project").toObject().value("workspace").toObject().value("name").toString(), "REST world");
    EXPECT_EQ(row.value("parent").toObject().value("title").toString(), "Plan launch");
    EXPECT_TRUE(row.value("task_assignees").isArray());
    EXPECT_TRUE(row.value("task_assignees").toArray().isEmpty());
    // Timestamps come out the way PostgreSQL writes them in JSON.
    EXPECT_EQ(row.value("deadline").toString(), "2025-04-01T00:00:00+00:00");
    EXPECT_EQ(row.keys().size(), 5);

    // A to-many embed with its own filter, order and limit; a to-one embed that does not match is null.
    const BackendReply projects = restAs(
        *world_, "GET",
        QStringLiteral("/rest/v1/projects?workspace_id=eq.{W}&select=name,tasks(title)&tasks.order=title.desc"
                       "&tasks.limit=1&order=name"));
    ASSERT_EQ(projects.status, 200) << projects.body.constData();
    EXPECT_EQ(projects.json(), jsonValue(R"([{"name":"Alpha","tasks":[{"title":"Write report"}]},{"name":"Beta","tasks":[{"title":"plan party"}]}])"));
    // Filters on a nested embedded path, inner all the way up.
    for (const auto& [project, expected] : {std::pair{"Alpha", 1}, std::pair{"Beta", 0}}) {
        SCOPED_TRACE(project);
        const BackendReply nested = restAs(
            *world_, "GET",
            QStringLiteral("/rest/v1/task_assignees?select=user_id,task:tasks!inner(title,project:projects!inner(name))"
                           "&task.project.workspace_id=eq.{W}&task.project.name=eq.") +
                QString::fromLatin1(project));
        ASSERT_EQ(nested.status, 200) << nested.body.constData();
        ASSERT_EQ(nested.json().toArray().size(), expected);
        if (expected) {
            EXPECT_EQ(nested.json().toArray().at(0).toObject().value("task").toObject().value("title").toString(),
                      "Write report");
        }
    }
    const BackendReply unmatched = restAs(
        *world_, "GET", QStringLiteral("/rest/v1/tasks?id=eq.{T1}&select=title,project:projects(name)&project.name=eq.Beta"));
    EXPECT_TRUE(unmatched.json().toArray().at(0).toObject().value("project").isNull());
}

TEST_F(RestGrammar, RefusalsCarryTheErrorJson) {
    struct Case {
        const char* method;
        const char* path;
        int status;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"GET", "/rest/v1/no_such_table", 404, "PGRST205"},
        {"GET", "/rest/v1/tasks?select=no_such_column", 400, "42703"},
        {"GET", "/rest/v1/tasks?no_such_column=eq.1", 400, "42703"},
        {"GET", "/rest/v1/tasks?select=title,calendar_events(id)", 400, "PGRST200"},
        {"GET", "/rest/v1/tasks?select=title,profiles(id)", 300, "PGRST201"},
        {"GET", "/rest/v1/tasks?title=zz.1", 400, "PGRST100"},
        {"GET", "/rest/v1/tasks?limit=-1", 400, "PGRST100"},
        {"GET", "/rest/v1/tasks?other.title=eq.1", 400, "PGRST108"},
        {"GET", "/rest/v1/tasks?id=eq.not-a-uuid", 400, "22P02"},
        {"POST", "/rest/v1/rpc/no_such_function", 404, "PGRST202"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const BackendReply reply = restAs(*world_, c.method, QString::fromUtf8(c.path));
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        const QJsonObject error = reply.json().toObject();
        EXPECT_EQ(error.value("code").toString(), QString::fromUtf8(c.code));
        EXPECT_FALSE(error.value("message").toString().isEmpty());
        EXPECT_TRUE(error.contains("details") && error.contains("hint"));
    }
}

TEST_F(RestGrammar, SingleObjectsCountsAndRanges) {
    const RequestHeaders single{{"Accept", "application/vnd.pgrst.object+json"}};
    const BackendReply one = restAs(*world_, "GET", QStringLiteral("/rest/v1/tasks?id=eq.{T1}&select=title"), {}, single);
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(one.json().toObject().value("title").toString(), "Write report");
    for (const char* query : {"project_id=eq.{A}", "id=eq.00000000-0000-0000-0000-000000000000"}) {
        SCOPED_TRACE(query);
        const BackendReply reply =
            restAs(*world_, "GET", QStringLiteral("/rest/v1/tasks?") + QString::fromUtf8(query), {}, single);
        EXPECT_EQ(reply.status, 406);
        EXPECT_EQ(reply.json().toObject().value("code").toString(), "PGRST116");
    }

    const BackendReply head = restAs(*world_, "HEAD", QStringLiteral("/rest/v1/tasks?project_id=in.({A},{B})&select=id"),
                                     {}, {{"Prefer", "count=exact"}, {"Range", "0-1"}});
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_EQ(head.headers.value("content-range"), "0-1/4");
    const BackendReply ranged = restAs(*world_, "GET",
                                       QStringLiteral("/rest/v1/tasks?project_id=in.({A},{B})&select=title&order=title"),
                                       {}, {{"Range", "1-2"}});
    EXPECT_EQ(titles(ranged.json()), (QStringList{"Review, edit (draft)", "Write report"}));
    EXPECT_EQ(ranged.headers.value("content-range"), "1-2/*");
}

TEST_F(RestGrammar, WritesReturnWhatPreferAsks) {
    const RestWorld& w = *world_;
    const RequestHeaders rep{{"Prefer", "return=representation"}};
    const BackendReply inserted = restAs(
        w, "POST", QStringLiteral("/rest/v1/tasks?select=title,priority,project:projects(name)&columns=project_id,title,priority"),
        QJsonDocument(QJsonArray{QJsonObject{{"project_id", w.alphaId}, {"title", "w1"}, {"priority", "low"}},
                                 QJsonObject{{"project_id", w.alphaId}, {"title", "w2"}}})
            .toJson(),
        {{"Prefer", "return=representation,missing=default"}});
    ASSERT_EQ(inserted.status, 201) << inserted.body.constData();
    EXPECT_EQ(inserted.json(), jsonValue(R"([{"title":"w1","priority":"low","project":{"name":"Alpha"}},{"title":"w2","priority":"medium","project":{"name":"Alpha"}}])"));

    const BackendReply minimal = restAs(w, "POST", QStringLiteral("/rest/v1/tasks"),
                                        QJsonDocument(QJsonObject{{"project_id", w.alphaId}, {"title", "w3"}}).toJson());
    EXPECT_EQ(minimal.status, 201);
    EXPECT_TRUE(minimal.body.isEmpty());

    const BackendReply patched =
        restAs(w, "PATCH", QStringLiteral("/rest/v1/tasks?project_id=eq.{A}&title=like.w*&select=title,status&order=title"),
               R"({"status":"done"})", rep);
    EXPECT_EQ(patched.status, 200);
    EXPECT_EQ(patched.json(), jsonValue(R"([{"title":"w1","status":"done"},{"title":"w2","status":"done"},{"title":"w3","status":"done"}])"));

    // Upserts: merge changes the existing row, ignore leaves it.
    const QString assigneeBody =
        QStringLiteral(R"({"task_id":"%1","user_id":"%2"})").arg(w.writeReportId, w.user.id.toUpper());
    const BackendReply duplicate = restAs(w, "POST", QStringLiteral("/rest/v1/task_assignees"), assigneeBody.toUtf8());
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(duplicate.json().toObject().value("code").toString(), "23505");
    const BackendReply ignored =
        restAs(w, "POST", QStringLiteral("/rest/v1/task_assignees?on_conflict=task_id,user_id"), assigneeBody.toUtf8(),
               {{"Prefer", "resolution=ignore-duplicates,return=representation"}});
    EXPECT_EQ(ignored.status, 201);
    EXPECT_EQ(ignored.json().toArray().size(), 0);
    const BackendReply merged =
        restAs(w, "POST", QStringLiteral("/rest/v1/projects?on_conflict=id&select=name"),
               QStringLiteral(R"({"id":"%1","workspace_id":"%2","name":"Alpha 2"})").arg(w.alphaId, w.workspaceId).toUtf8(),
               {{"Prefer", "resolution=merge-duplicates,return=representation"},
                {"Accept", "application/vnd.pgrst.object+json"}});
    EXPECT_EQ(merged.status, 201) << merged.body.constData();
    EXPECT_EQ(merged.json().toObject().value("name").toString(), "Alpha 2");
    restAs(w, "PATCH", QStringLiteral("/rest/v1/projects?id=eq.{A}"), R"({"name":"Alpha"})");

    // A single-object write that touches several rows is refused and undone.
    const BackendReply tooMany = restAs(w, "PATCH", QStringLiteral("/rest/v1/tasks?project_id=eq.{A}&title=like.w*"),
                                        R"({"status":"todo"})", {{"Accept", "application/vnd.pgrst.object+json"}});
    EXPECT_EQ(tooMany.status, 406);
    const BackendReply still = restAs(w, "GET", QStringLiteral("/rest/v1/tasks?project_id=eq.{A}&title=like.w*&status=eq.done"));
    EXPECT_EQ(still.json().toArray().size(), 3);

    const BackendReply removed = restAs(w, "DELETE", QStringLiteral("/rest/v1/tasks?project_id=eq.{A}&title=like.w*"));
    EXPECT_EQ(removed.status, 204);
    EXPECT_TRUE(restAs(w, "GET", QStringLiteral("/rest/v1/tasks?project_id=eq.{A}&title=like.w*")).json().toArray().isEmpty());

    const BackendReply badColumn = restAs(w, "POST", QStringLiteral("/rest/v1/tasks"), R"({"nope":1})");
    EXPECT_EQ(badColumn.status, 400);
    EXPECT_EQ(badColumn.json().toObject().value("code").toString(), "PGRST204");
    const BackendReply badJson = restAs(w, "POST", QStringLiteral("/rest/v1/tasks"), "{");
    EXPECT_EQ(badJson.json().toObject().value("code").toString(), "PGRST102");
}

TEST_F(RestGrammar, BulkInsertsFollowTheHostedRules) {
    const RestWorld& w = *world_;
    const QJsonObject withPriority{{"project_id", w.alphaId}, {"title", "bulk-a"}, {"priority", "low"}};
    const QJsonObject withoutPriority{{"project_id", w.alphaId}, {"title", "bulk-b"}};
    const QByteArray mixed = QJsonDocument(QJsonArray{withPriority, withoutPriority}).toJson();
    struct Case {
        const char* name;
        const char* query;
        const char* prefer;
        int status;
        const char* code;      // the refusal's code, when refused
        const char* inserted;  // the rows written, when accepted
    };
    const Case cases[] = {
        {"rows with different keys need columns", "", "", 400, "PGRST102", nullptr},
        {"a listed column a row leaves out is null", "columns=project_id,title,priority", "", 400, "23502", nullptr},
        {"missing=default fills it with the column's default", "columns=%22project_id%22,%22title%22,%22priority%22",
         "missing=default", 201, nullptr,
         R"([{"title":"bulk-a","priority":"low"},{"title":"bulk-b","priority":"medium"}])"},
        {"keys beyond the columns are ignored", "columns=project_id,title", "", 201, nullptr,
         R"([{"title":"bulk-a","priority":"medium"},{"title":"bulk-b","priority":"medium"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString path = QStringLiteral("/rest/v1/tasks?select=title,priority");
        if (*c.query) path += u'&' + QString::fromLatin1(c.query);
        const QByteArray prefer = QByteArray("return=representation") + (*c.prefer ? QByteArray(",") + c.prefer : QByteArray());
        const BackendReply reply = restAs(w, "POST", path, mixed, {{"Prefer", prefer}});
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        if (c.code) {
            EXPECT_EQ(reply.json().toObject().value("code").toString(), QString::fromLatin1(c.code));
        }
        if (c.inserted) {
            EXPECT_EQ(reply.json(), jsonValue(c.inserted));
        }
        restAs(w, "DELETE", QStringLiteral("/rest/v1/tasks?project_id=eq.{A}&title=like.bulk-*"));
    }

    // An upsert under missing=default resets a column a row leaves out to its default.
    const BackendReply first = restAs(w, "POST", QStringLiteral("/rest/v1/tasks?select=id"), QJsonDocument(withPriority).toJson(),
                                      {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    ASSERT_EQ(first.status, 201) << first.body.constData();
    const QString id = first.json().toObject().value("id").toString();
    QJsonObject again = withoutPriority;
    again.insert("id", id);
    const BackendReply upserted =
        restAs(w, "POST", QStringLiteral("/rest/v1/tasks?select=title,priority&on_conflict=id&columns=id,project_id,title,priority"),
               QJsonDocument(QJsonArray{again}).toJson(), {{"Prefer", "return=representation,missing=default,resolution=merge-duplicates"}});
    EXPECT_EQ(upserted.status, 201) << upserted.body.constData();
    EXPECT_EQ(upserted.json(), jsonValue(R"([{"title":"bulk-b","priority":"medium"}])"));
    restAs(w, "DELETE", QStringLiteral("/rest/v1/tasks?project_id=eq.{A}&title=like.bulk-*"));
}

TEST_F(RestGrammar, ProceduresTakeNamedArguments) {
    const RestWorld& w = *world_;
    // A scalar result is the bare value.
    const QString id = createBackendWorkspace(w.user, QStringLiteral("Second"));
    EXPECT_FALSE(QUuid::fromString(id).isNull()) << qPrintable(id);
    // A JSON result passes through; a missing argument or an unknown one finds no function.
    const BackendReply tasks = restAs(w, "POST", QStringLiteral("/rest/v1/rpc/workspace_tasks"),
                                      QStringLiteral(R"({"p_workspace_id":"%1"})").arg(w.workspaceId.toUpper()).toUtf8());
    EXPECT_EQ(tasks.status, 200) << tasks.body.constData();
    EXPECT_TRUE(tasks.json().isArray() || tasks.json().isObject());
    for (const char* body : {"{}", R"({"p_workspace_id":"00000000-0000-0000-0000-000000000000","zzz":1})"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(restAs(w, "POST", QStringLiteral("/rest/v1/rpc/workspace_tasks"), body).status, 404);
    }
}

}  // namespace
}  // namespace velmora::test
