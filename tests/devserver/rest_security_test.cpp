// The REST gateway's guards: injection attempts in every position, tokens, and workspace
// boundaries enforced by the access rules.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

#include "devserver/rest_test_support.h"
#include "jwt.h"

namespace velmora::test {
namespace {

class RestSecurity : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!localBackend()) return;
        owner_ = new RestWorld(RestWorld::create());
        intruder_ = new RestWorld(RestWorld::create());
    }
    static void TearDownTestSuite() {
        delete owner_;
        delete intruder_;
        owner_ = intruder_ = nullptr;
    }
    void SetUp() override { VELMORA_REQUIRE_LOCAL_BACKEND(); }

    // The owner's tasks as title → status, to see that nothing changed.
    static QJsonValue ownerTasks() {
        return restAs(*owner_, "GET",
                      QStringLiteral("/rest/v1/tasks?project_id=in.({A},{B})&select=id,title,status,priority&order=id"))
            .json();
    }

    static RestWorld* owner_;
    static RestWorld* intruder_;
};
RestWorld* RestSecurity::owner_ = nullptr;
RestWorld* RestSecurity::intruder_ = nullptr;

TEST_F(RestSecurity, InjectionAttemptsChangeNothing) {
    const QJsonValue before = ownerTasks();
    ASSERT_EQ(before.toArray().size(), 4);
    const QString drop = QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("'; DROP TABLE public.tasks; --")));
    struct Attack {
        const char* method;
        QString path;  // expanded for the owner
        QByteArray body;
        bool mayAnswerRows;  // a value that is simply not found answers 200 with no rows
    };
    const std::vector<Attack> attacks = {
        // values
        {"GET", "/rest/v1/tasks?title=eq." + drop, {}, true},
        {"GET", "/rest/v1/tasks?title=in.(x," + drop + ")", {}, true},
        {"GET", "/rest/v1/tasks?title=ilike.*" + drop, {}, true},
        {"GET", "/rest/v1/tasks?title=is.null;DROP%20TABLE%20tasks", {}, false},
        {"GET", "/rest/v1/tasks?id=eq.{T1}'%20OR%20'1'='1", {}, false},
        {"GET", "/rest/v1/tasks?title=fts(english'%3BDROP).x", {}, false},
        // names
        {"GET", "/rest/v1/tasks?title%3BDROP%20TABLE%20tasks=eq.1", {}, false},
        {"GET", "/rest/v1/tasks?%22title%22%22%3BDROP%20TABLE%20tasks%3B--=eq.1", {}, false},
        {"GET", "/rest/v1/tasks%3BDROP%20TABLE%20tasks", {}, false},
        {"GET", "/rest/v1/pg_catalog.pg_authid", {}, false},
        // or-groups
        {"GET", "/rest/v1/tasks?or=(title.eq.x)%2C1%3D1)--", {}, false},
        {"GET", "/rest/v1/tasks?or=(title)%3Bdrop%20table%20tasks%3B--.eq.1)", {}, false},
        {"GET", "/rest/v1/tasks?or=(title.eq.%22x%22)%20OR%201%3D1%20--%22)", {}, false},
        {"GET", "/rest/v1/tasks?or=(title.eq." + drop + ")", {}, true},
        // order
        {"GET", "/rest/v1/tasks?order=title%3BDROP%20TABLE%20tasks", {}, false},
        {"GET", "/rest/v1/tasks?order=(select%201)", {}, false},
        {"GET", "/rest/v1/tasks?order=title.desc%3Bdrop", {}, false},
        // select, aliases, casts, hints
        {"GET", "/rest/v1/tasks?select=title,(select%20pg_sleep(0))", {}, false},
        {"GET", "/rest/v1/tasks?select=x%22%3Btitle", {}, false},
        {"GET", "/rest/v1/tasks?select=%22a%22%22b%22:title", {}, false},
        {"GET", "/rest/v1/tasks?select=title::text)%3Bdrop%20table%20tasks%3B--", {}, false},
        {"GET", "/rest/v1/tasks?select=title,projects!x%22%3Bdrop(name)", {}, false},
        {"GET", "/rest/v1/tasks?limit=1%3Bdrop%20table%20tasks", {}, false},
        // writes
        {"PATCH", "/rest/v1/tasks?id=eq.{T1}", R"({"title\"=1;DROP TABLE tasks;--":"x"})", false},
        {"POST", "/rest/v1/tasks?on_conflict=id)%3Bdrop%20table%20tasks%3B--", R"({"title":"x"})", false},
        {"POST", "/rest/v1/tasks?columns=title%22)%3Bdrop", R"({"title":"x"})", false},
        {"PATCH", "/rest/v1/tasks?title=eq." + drop, R"({"status":"done"})", true},
        {"DELETE", "/rest/v1/tasks?title=eq." + drop, {}, true},
        // procedures
        {"POST", "/rest/v1/rpc/workspace_tasks", R"({"p_workspace_id uuid) ; drop table tasks; --":"{W}"})", false},
        {"POST", "/rest/v1/rpc/pg_sleep", R"({"seconds":0})", false},
        {"POST", "/rest/v1/rpc/workspace_tasks%3Bdrop", R"({})", false},
        {"POST", "/rest/v1/rpc/workspace_tasks", R"({"p_workspace_id":"{W}'); DROP TABLE tasks; --"})", false},
    };
    for (const Attack& a : attacks) {
        SCOPED_TRACE(a.path.toStdString());
        const BackendReply reply = restAs(*owner_, a.method, a.path, owner_->expand(QString::fromUtf8(a.body)).toUtf8(),
                                          {{"Prefer", "return=representation"}});
        if (reply.status < 400) {
            EXPECT_TRUE(a.mayAnswerRows) << reply.status << ' ' << reply.body.constData();
            EXPECT_TRUE(reply.json().toArray().isEmpty()) << reply.body.constData();
        } else {
            EXPECT_LT(reply.status, 500) << reply.body.constData();
            EXPECT_TRUE(reply.json().toObject().contains("code")) << reply.body.constData();
        }
        EXPECT_EQ(ownerTasks(), before);
    }
}

TEST_F(RestSecurity, DeepNestingIsRefusedAndTheServerCarriesOn) {
    const QJsonValue before = ownerTasks();
    // As deep as the query's length allows.
    const int levels = 1500;
    const std::vector<std::pair<const char*, QString>> deep{
        {"filter groups", QStringLiteral("/rest/v1/tasks?and=(") + QStringLiteral("or(").repeated(levels) +
                              QStringLiteral("title.eq.x") + QStringLiteral(")").repeated(levels + 1)},
        {"embeds", QStringLiteral("/rest/v1/tasks?select=id,") + QStringLiteral("projects(").repeated(levels) +
                       QStringLiteral("id") + QStringLiteral(")").repeated(levels)},
    };
    for (const auto& [name, path] : deep) {
        SCOPED_TRACE(name);
        const BackendReply reply = restAs(*owner_, "GET", path);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json().toObject().value("code").toString(), "PGRST100");
    }
    // Nesting a query really uses still works.
    const BackendReply usual = restAs(
        *owner_, "GET", QStringLiteral("/rest/v1/tasks?select=title,projects(name,workspaces(name))&and=(or(title.eq.x,"
                                       "and(priority.eq.high,or(status.eq.todo,status.eq.done))))&order=title"));
    EXPECT_EQ(usual.status, 200) << usual.body.constData();
    EXPECT_EQ(titles(usual.json()), (QStringList{QStringLiteral("Write report"), QStringLiteral("plan party")}));
    EXPECT_EQ(ownerTasks(), before);
}

TEST_F(RestSecurity, BadTokensAreRefused) {
    const auto backend = localBackend();
    const devserver::Jwt real(backend->jwtSecret);
    const devserver::Jwt forger(QByteArray("not-the-secret-not-the-secret-00"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject claims{{"sub", owner_->user.id}, {"role", "authenticated"}, {"exp", double(now + 600)}};
    QJsonObject expired = claims;
    expired["exp"] = double(now - 60);
    QJsonObject superuser = claims;
    superuser["role"] = "postgres";
    const QString unsigned_ = QString::fromLatin1(
        QByteArray(R"({"alg":"none","typ":"JWT"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
        '.' + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(QByteArray::Base64UrlEncoding |
                                                                            QByteArray::OmitTrailingEquals) +
        '.');
    struct Case {
        const char* name;
        QString token;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"expired", real.sign(expired), "PGRST303"},
        {"forged", forger.sign(claims), "PGRST301"},
        {"unsigned", unsigned_, "PGRST301"},
        {"unknown role", real.sign(superuser), "PGRST301"},
        {"garbage", QStringLiteral("abc.def"), "PGRST301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BackendReply reply = backendCall("GET", QStringLiteral("/rest/v1/tasks"), c.token);
        EXPECT_EQ(reply.status, 401);
        EXPECT_EQ(reply.json().toObject().value("code").toString(), QString::fromLatin1(c.code));
        // A forged project key is refused as well, even beside a valid user token.
        const BackendReply withKey = backendCall("GET", QStringLiteral("/rest/v1/tasks"), owner_->user.accessToken, {},
                                                 {{"apikey", c.token.toUtf8()}});
        EXPECT_EQ(withKey.status, 401);
    }
    EXPECT_EQ(backendCall("GET", QStringLiteral("/rest/v1/tasks"), real.sign(claims)).status, 200);
}

TEST_F(RestSecurity, AnotherWorkspaceIsOutOfReach) {
    const QJsonValue before = ownerTasks();
    const RestWorld& me = *intruder_;
    const RequestHeaders rep{{"Prefer", "return=representation"}};
    const QString target = owner_->expand(QStringLiteral("/rest/v1/tasks?id=eq.{T1}"));

    EXPECT_TRUE(restAs(me, "GET", target).json().toArray().isEmpty());
    EXPECT_TRUE(restAs(me, "GET", owner_->expand(QStringLiteral("/rest/v1/projects?workspace_id=eq.{W}"))).json().toArray().isEmpty());
    const BackendReply patched = restAs(me, "PATCH", target, R"({"title":"hacked"})", rep);
    EXPECT_EQ(patched.status, 200);
    EXPECT_TRUE(patched.json().toArray().isEmpty());
    const BackendReply deleted = restAs(me, "DELETE", target, {}, rep);
    EXPECT_TRUE(deleted.json().toArray().isEmpty());
    const BackendReply planted =
        restAs(me, "POST", QStringLiteral("/rest/v1/tasks"),
               QStringLiteral(R"({"project_id":"%1","title":"planted"})").arg(owner_->alphaId).toUtf8());
    EXPECT_EQ(planted.status, 403) << planted.body.constData();
    EXPECT_EQ(planted.json().toObject().value("code").toString(), "42501");
    const BackendReply joined =
        restAs(me, "POST", QStringLiteral("/rest/v1/workspace_members"),
               QStringLiteral(R"({"workspace_id":"%1","user_id":"%2","role":"owner"})").arg(owner_->workspaceId, me.user.id)
                   .toUtf8());
    EXPECT_GE(joined.status, 400);
    // Nor through an embed or a procedure.
    const BackendReply embedded = restAs(
        me, "GET", owner_->expand(QStringLiteral("/rest/v1/task_assignees?select=task:tasks!inner(title)&task.id=eq.{T1}")));
    EXPECT_TRUE(embedded.json().toArray().isEmpty());
    const BackendReply viaProcedure =
        restAs(me, "POST", QStringLiteral("/rest/v1/rpc/workspace_tasks"),
               QStringLiteral(R"({"p_workspace_id":"%1"})").arg(owner_->workspaceId).toUtf8());
    EXPECT_TRUE(viaProcedure.status >= 400 || viaProcedure.json().toArray().isEmpty()) << viaProcedure.body.constData();
    // Without a user token, nothing of anyone's.
    EXPECT_TRUE(backendCall("GET", QStringLiteral("/rest/v1/tasks")).json().toArray().isEmpty());

    EXPECT_EQ(ownerTasks(), before);
}

}  // namespace
}  // namespace velmora::test
