#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "backend/backend_errors.h"
#include "backend_test_support.h"

namespace velmora {
namespace {

using namespace Qt::Literals::StringLiterals;

using test::query;
using test::RecordingClient;

struct ShapeCase {
    const char* name;
    std::function<PostgrestBuilder(const SupabaseClient&)> build;
    const char* method;
    const char* path;
    const char* query;  // fully encoded
    const char* prefer; // "" = no header
    const char* accept;
};

TEST(PostgrestBuilder, RequestShapes) {
    const QUuid id = QUuid::fromString(QStringLiteral("{8f3c2a1e-0000-4000-8000-00000000abcd}"));
    const std::vector<ShapeCase> cases = {
        {"plain read", [](auto& c) { return c.from("tasks").select(); }, "GET", "/rest/v1/tasks", "select=*", "",
         "application/json"},
        {"embed select, whitespace outside quotes removed",
         [](auto& c) {
             return c.from("tasks").select(u"id, title,\n  assignees:task_assignees!task_id ( user_id, profile:profiles!inner(full_name) ), \"odd name\"");
         },
         "GET", "/rest/v1/tasks",
         "select=id%2Ctitle%2Cassignees%3Atask_assignees%21task_id%28user_id%2Cprofile%3Aprofiles%21inner%28full_name%29%29%2C%22odd%20name%22",
         "", "application/json"},
        {"comparison filters keep the call order",
         [](auto& c) {
             return c.from("tasks").select(u"id").eq("status", "done").neq("priority", "low").gt("position", 2)
                 .gte("estimated_minutes", qint64(5)).lt("score", 1.5).lte("deadline", QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 250), Qt::UTC));
         },
         "GET", "/rest/v1/tasks",
         "select=id&status=eq.done&priority=neq.low&position=gt.2&estimated_minutes=gte.5&score=lt.1.5&deadline=lte.2025-03-01T09%3A30%3A00.250Z",
         "", "application/json"},
        {"like, ilike, is, not forms",
         [](auto& c) {
             return c.from("tasks").like("title", "a*").ilike("title", "*Plan B*").is("deadline", nullptr)
                 .not_("deadline", "is", nullptr).is("archived", false).notIn("status", {"done", "review"});
         },
         "GET", "/rest/v1/tasks",
         "title=like.a*&title=ilike.*Plan%20B*&deadline=is.null&deadline=not.is.null&archived=is.false&status=not.in.%28done%2Creview%29",
         "", "application/json"},
        {"uuid case is the caller's; QUuid goes out upper-case",
         [id](auto& c) { return c.from("tasks").eq("id", id).eq("project_id", "8f3c2a1e-aaaa-4000-8000-00000000abcd"); },
         "GET", "/rest/v1/tasks",
         "id=eq.8F3C2A1E-0000-4000-8000-00000000ABCD&project_id=eq.8f3c2a1e-aaaa-4000-8000-00000000abcd", "",
         "application/json"},
        {"in quotes values holding list syntax",
         [](auto& c) { return c.from("tags").in("name", {"plain", "a,b", "(x)", "say \"hi\"", "back\\slash"}); },
         "GET", "/rest/v1/tags",
         "name=in.%28plain%2C%22a%2Cb%22%2C%22%28x%29%22%2C%22say%20%5C%22hi%5C%22%22%2C%22back%5C%5Cslash%22%29", "",
         "application/json"},
        {"contains on an array column",
         [](auto& c) { return c.from("projects").cs("lead_ids", {"A1", "B 2"}); }, "GET", "/rest/v1/projects",
         "lead_ids=cs.%7BA1%2C%22B%202%22%7D", "", "application/json"},
        {"filters on embedded paths and several or groups",
         [](auto& c) {
             return c.from("tasks").select(u"id,projects!inner(workspace_id)").eq("projects.workspace_id", "W1")
                 .or_(QStringList{orCondition("title", "ilike", "*a,b*"), orCondition("description", "ilike", "*a,b*")})
                 .or_(QStringList{orCondition("deadline", "is", nullptr), orConditionNot("status", "eq", "done"),
                                  orConditionIn("id", {"1", "2"})});
         },
         "GET", "/rest/v1/tasks",
         "select=id%2Cprojects%21inner%28workspace_id%29&projects.workspace_id=eq.W1"
         "&or=%28title.ilike.%22*a%2Cb*%22%2Cdescription.ilike.%22*a%2Cb*%22%29"
         "&or=%28deadline.is.null%2Cstatus.not.eq.done%2Cid.in.%281%2C2%29%29",
         "", "application/json"},
        {"order with nulls placement, referenced table, limit and range",
         [](auto& c) {
             return c.from("tasks").order("deadline", true, false).order("created_at", false, true)
                 .order("position", true, std::nullopt, "checklist_items").limit(5, "checklist_items").range(50, 99);
         },
         "GET", "/rest/v1/tasks",
         "order=deadline.asc.nullslast%2Ccreated_at.desc.nullsfirst&checklist_items.order=position.asc"
         "&checklist_items.limit=5&offset=50&limit=50",
         "", "application/json"},
        {"single object", [](auto& c) { return c.from("profiles").select().eq("id", "U").single(); }, "GET",
         "/rest/v1/profiles", "select=*&id=eq.U", "", "application/vnd.pgrst.object+json"},
        {"exact count, head only",
         [](auto& c) { return c.from("team_chat_messages").select(u"id").eq("room_id", "R").count().head(); }, "HEAD",
         "/rest/v1/team_chat_messages", "select=id&room_id=eq.R", "count=exact", "application/json"},
        {"insert returns nothing by default",
         [](auto& c) { return c.from("tasks").insert(QJsonObject{{"title", "A"}}); }, "POST", "/rest/v1/tasks", "",
         "return=minimal", "application/json"},
        {"insert with a select returns the rows",
         [](auto& c) { return c.from("tasks").insert(QJsonArray{QJsonObject{{"title", "A"}}}).select(u"id, title"); },
         "POST", "/rest/v1/tasks", "columns=%22title%22&select=id%2Ctitle", "return=representation,missing=default",
         "application/json"},
        {"bulk insert names the union of the rows' keys; left-out keys take their defaults",
         [](auto& c) {
             return c.from("checklist_items").insert(QJsonArray{QJsonObject{{"task_id", "T"}, {"title", "A"}},
                                                                QJsonObject{{"position", 2}, {"task_id", "T"}}});
         },
         "POST", "/rest/v1/checklist_items", "columns=%22task_id%22%2C%22title%22%2C%22position%22",
         "return=minimal,missing=default", "application/json"},
        {"an empty array names no columns", [](auto& c) { return c.from("checklist_items").insert(QJsonArray{}); },
         "POST", "/rest/v1/checklist_items", "", "return=minimal", "application/json"},
        {"bulk upsert",
         [](auto& c) {
             return c.from("task_watchers").upsert(QJsonArray{QJsonObject{{"task_id", "T"}, {"user_id", "U"}}},
                                                   "task_id,user_id", true);
         },
         "POST", "/rest/v1/task_watchers", "columns=%22task_id%22%2C%22user_id%22&on_conflict=task_id%2Cuser_id",
         "return=minimal,missing=default,resolution=ignore-duplicates", "application/json"},
        {"update with filter, single row back",
         [](auto& c) {
             return c.from("tasks").update(QJsonObject{{"title", "B"}}).eq("id", "T").select().single();
         },
         "PATCH", "/rest/v1/tasks", "id=eq.T&select=*", "return=representation", "application/vnd.pgrst.object+json"},
        {"upsert merging on a key",
         [](auto& c) { return c.from("notification_prefs").upsert(QJsonObject{{"user_id", "U"}}, "user_id, kind"); },
         "POST", "/rest/v1/notification_prefs", "on_conflict=user_id%2Ckind", "return=minimal,resolution=merge-duplicates",
         "application/json"},
        {"upsert ignoring duplicates, explicit representation",
         [](auto& c) {
             return c.from("time_slot_members").upsert(QJsonObject{{"slot_id", "S"}}, "slot_id,user_id", true)
                 .returning(PostgrestBuilder::Returning::representation);
         },
         "POST", "/rest/v1/time_slot_members", "on_conflict=slot_id%2Cuser_id",
         "return=representation,resolution=ignore-duplicates", "application/json"},
        {"delete with filter", [](auto& c) { return c.from("task_assignees").delete_().eq("task_id", "T").eq("user_id", "U"); },
         "DELETE", "/rest/v1/task_assignees", "task_id=eq.T&user_id=eq.U", "return=minimal", "application/json"},
        {"procedure with a filtered, ordered result",
         [](auto& c) {
             return c.rpc("workspace_tasks", QJsonObject{{"p_workspace_id", "W"}}).select(u"id").eq("status", "todo")
                 .order("position").limit(10);
         },
         "POST", "/rest/v1/rpc/workspace_tasks", "select=id&status=eq.todo&order=position.asc&limit=10", "",
         "application/json"},
    };
    RecordingClient rc;
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpRequest request = c.build(rc.client).request();
        EXPECT_EQ(request.method, QByteArray(c.method));
        EXPECT_EQ(request.url.scheme(), u"https");
        EXPECT_EQ(request.url.host(), u"project.example.co");
        EXPECT_EQ(request.url.path(), QString::fromUtf8(c.path));
        EXPECT_EQ(query(request), QString::fromUtf8(c.query));
        EXPECT_EQ(request.header("Prefer"), QByteArray(c.prefer));
        EXPECT_EQ(request.hasHeader("Prefer"), *c.prefer != 0);
        EXPECT_EQ(request.header("Accept"), QByteArray(c.accept));
        EXPECT_EQ(request.header("apikey"), test::kAnonKey.toUtf8());
        EXPECT_EQ(request.header("Authorization"), "Bearer " + test::kAnonKey.toUtf8());
    }
}

TEST(PostgrestBuilder, HostileValuesCannotChangeTheQuery) {
    RecordingClient rc;
    const QString hostile = QStringLiteral("x&select=secret&a=b+c,d(e)\"f\"#g%20h é");
    const HttpRequest request = rc.client.from("tasks").eq("title", hostile).request();
    const QUrlQuery parsed(request.url);
    ASSERT_EQ(parsed.queryItems().size(), 1);
    EXPECT_EQ(parsed.queryItems(QUrl::FullyDecoded).first().second, QStringLiteral("eq.") + hostile);
    EXPECT_EQ(query(request),
              "title=eq.x%26select%3Dsecret%26a%3Db%2Bc%2Cd%28e%29%22f%22%23g%2520h%20%C3%A9");
}

TEST(PostgrestBuilder, BodiesKeepNullApartFromAbsent) {
    RecordingClient rc;
    JsonOut out;
    out.writeOrNull("deadline"_L1, std::optional<QString>());
    out.writeIfPresent("description"_L1, std::optional<QString>());
    out.write("title"_L1, QStringLiteral("T"));
    const HttpRequest request = rc.client.from("tasks").update(out.take()).eq("id", "1").request();
    EXPECT_EQ(request.body, R"({"deadline":null,"title":"T"})");
    EXPECT_EQ(request.header("Content-Type"), "application/json");

    const HttpRequest rpc = rc.client.rpc("mark_hint_seen", {{"p_hint", "welcome"}}).request();
    EXPECT_EQ(rpc.body, R"({"p_hint":"welcome"})");
    EXPECT_EQ(rc.client.rpc("my_open_tasks").request().body, "{}");
}

TEST(PostgrestBuilder, ExtraHeadersAndAccessToken) {
    struct Tokens : AccessTokenProvider {
        QString token;
        QString accessToken() const override { return token; }
    };
    RecordingClient rc;
    auto tokens = std::make_shared<Tokens>();
    rc.client.setAccessTokenProvider(tokens);

    HttpRequest quiet = rc.client.from("tasks").update({{"title", "x"}}).eq("id", "1").header("x-velmora-quiet", "1").request();
    EXPECT_EQ(quiet.header("x-velmora-quiet"), "1");
    EXPECT_EQ(quiet.header("Authorization"), "Bearer " + test::kAnonKey.toUtf8());  // signed out
    EXPECT_FALSE(rc.client.from("tasks").request().hasHeader("x-velmora-quiet"));

    tokens->token = QStringLiteral("user.access.token");
    const HttpRequest signedIn = rc.client.from("tasks").request();
    EXPECT_EQ(signedIn.header("Authorization"), "Bearer user.access.token");
    EXPECT_EQ(signedIn.header("apikey"), test::kAnonKey.toUtf8());
}

TEST(PostgrestBuilder, RepliesAndErrors) {
    RecordingClient rc;
    auto& t = *rc.transport;

    t.enqueue(200, R"([{"id":1},{"id":2}])", {{"Content-Range", "0-1/42"}});
    const PostgrestResponse listed = test::run(rc.client.from("tasks").count().execute());
    EXPECT_EQ(listed.count, 42);
    EXPECT_EQ(listed.json().toArray().size(), 2);

    t.enqueue(200, {}, {{"Content-Range", "*/7"}});
    EXPECT_EQ(test::run(rc.client.from("tasks").count().head().execute()).count, 7);

    t.enqueue(409, R"({"code":"23505","message":"duplicate key value violates unique constraint \"x\"","details":"Key (a)=(b) already exists.","hint":null})");
    try {
        test::run(rc.client.from("task_assignees").insert(QJsonObject{}).execute());
        ADD_FAILURE() << "no error";
    } catch (const PostgrestError& e) {
        EXPECT_EQ(e.code(), u"23505");
        EXPECT_EQ(e.status(), 409);
        EXPECT_EQ(e.details(), u"Key (a)=(b) already exists.");
        EXPECT_TRUE(e.hint().isEmpty());
    }

    t.enqueue(502, "<html>bad gateway</html>");
    try {
        test::run(rc.client.from("tasks").execute());
        ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.status(), 502);
        EXPECT_EQ(e.body(), "<html>bad gateway</html>");
    }

    t.enqueueFailure(TransportError::timedOut());
    try {
        test::run(rc.client.from("tasks").execute());
        ADD_FAILURE() << "no error";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportError::Kind::timedOut);
    }
}

TEST(PostgrestBuilder, SingleObjectNeedsExactlyOneRow) {
    struct Case {
        const char* body;
        bool fails;
    };
    const std::vector<Case> cases = {
        {R"({"id":1})", false},
        {R"([{"id":1}])", false},
        {"[]", true},
        {R"([{"id":1},{"id":2}])", true},
    };
    RecordingClient rc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        rc.transport->enqueue(200, c.body);
        try {
            const PostgrestResponse response = test::run(rc.client.from("tasks").single().execute());
            EXPECT_FALSE(c.fails);
            EXPECT_EQ(response.json().toObject().value("id").toInt(), 1);
        } catch (const PostgrestError& e) {
            EXPECT_TRUE(c.fails);
            EXPECT_EQ(e.code(), u"PGRST116");
        }
    }
}

TEST(PostgrestBuilder, CancelledBeforeSendingSendsNothing) {
    RecordingClient rc;
    CancellationToken token;
    token.cancel();
    EXPECT_THROW(test::run(rc.client.from("tasks").execute(token)), CancelledError);
    EXPECT_TRUE(rc.transport->requests().isEmpty());
}

}  // namespace
}  // namespace velmora
