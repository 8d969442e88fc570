// The client against the local backend: what the gateway really does with our requests.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include "backend/app_error.h"
#include "backend/backend_errors.h"
#include "backend/functions_invoker.h"
#include "backend/request_deadline.h"
#include "backend/testing/fixed_access_token.h"
#include "backend/backend_test_support.h"
#include "support/local_backend.h"
#include "foundation/uuid_text.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using test::run;

class ClientLive : public ::testing::Test {
protected:
    void SetUp() override {
        VELMORA_REQUIRE_LOCAL_BACKEND();
        const test::LocalBackend backend = *test::localBackend();
        user = test::createBackendUser();
        workspaceId = test::createBackendWorkspace(user);
        tokens->token = user.accessToken;
        client = std::make_unique<SupabaseClient>(BackendConfig{QUrl(backend.url), backend.anonKey},
                                                  std::make_shared<RequestDeadline>(std::make_shared<NetworkTransport>()));
        client->setAccessTokenProvider(tokens);
    }

    QJsonObject insertOne(const QString& table, const QJsonObject& row) {
        return run(client->from(table).insert(row).select().single().execute()).json().toObject();
    }

    QString newProject(const QString& name = u"Live project"_s) {
        return insertOne(u"projects"_s, {{"workspace_id", workspaceId}, {"name", name}}).value("id").toString();
    }

    test::BackendUser user;
    QString workspaceId;
    std::shared_ptr<FixedAccessToken> tokens = std::make_shared<FixedAccessToken>();
    std::unique_ptr<SupabaseClient> client;
};

TEST_F(ClientLive, EmbedsFiltersAndOrder) {
    const QString projectId = newProject();
    const QJsonArray tasks = run(client->from(u"tasks"_s)
                                     .insert(QJsonArray{QJsonObject{{"project_id", projectId}, {"title", "B second"}, {"position", 2}},
                                                        QJsonObject{{"project_id", projectId}, {"title", "A first"}, {"position", 1}},
                                                        QJsonObject{{"project_id", projectId}, {"title", "C none"}, {"position", QJsonValue::Null}}})
                                     .select(u"id, title")
                                     .execute())
                                 .json()
                                 .toArray();
    ASSERT_EQ(tasks.size(), 3);
    const QString assigned = tasks.at(0).toObject().value("id").toString();
    insertOne(u"task_assignees"_s, {{"task_id", assigned}, {"user_id", user.id}});

    const QJsonArray ordered = run(client->from(u"tasks"_s)
                                       .select(u"id, title, assignees:task_assignees!task_id(user_id), project:projects(name)")
                                       .eq(u"project_id"_s, projectId)
                                       .order(u"position"_s, true, true)
                                       .execute())
                                   .json()
                                   .toArray();
    QStringList titles;
    for (const QJsonValue& row : ordered) titles.append(row["title"].toString());
    EXPECT_EQ(titles, (QStringList{u"C none"_s, u"A first"_s, u"B second"_s}));
    EXPECT_EQ(ordered.at(2)["assignees"].toArray().size(), 1);
    EXPECT_EQ(ordered.at(2)["assignees"][0]["user_id"].toString().toLower(), user.id.toLower());
    EXPECT_EQ(ordered.at(0)["project"]["name"].toString(), u"Live project");

    // An inner embed with a filter on its path keeps only the assigned task.
    const QJsonArray mine = run(client->from(u"tasks"_s)
                                    .select(u"id, task_assignees!inner(user_id)")
                                    .eq(u"project_id"_s, projectId)
                                    .eq(u"task_assignees.user_id"_s, user.id.toUpper())
                                    .execute())
                                .json()
                                .toArray();
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine.at(0)["id"].toString(), assigned);

    const PostgrestResponse counted =
        run(client->from(u"tasks"_s).select(u"id").eq(u"project_id"_s, projectId).count().head().execute());
    EXPECT_EQ(counted.count, 3);
    EXPECT_TRUE(counted.body.isEmpty());

    const QJsonArray page = run(client->from(u"tasks"_s).select(u"title").eq(u"project_id"_s, projectId)
                                    .order(u"title"_s).range(1, 2).execute()).json().toArray();
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page.at(0)["title"].toString(), u"B second");
}

TEST_F(ClientLive, HostileValuesRoundTrip) {
    const QString projectId = newProject();
    const QString hostile = u"a,b(c) \"d\" +e&f=g.h:i\\j*%"_s;
    insertOne(u"tasks"_s, {{"project_id", projectId}, {"title", hostile}});
    insertOne(u"tasks"_s, {{"project_id", projectId}, {"title", u"plain"_s}});

    const auto titlesOf = [](const PostgrestResponse& r) {
        QStringList out;
        for (const QJsonValue& row : r.json().toArray()) out.append(row["title"].toString());
        return out;
    };
    EXPECT_EQ(titlesOf(run(client->from(u"tasks"_s).select(u"title").eq(u"title"_s, hostile).execute())), QStringList{hostile});
    EXPECT_EQ(titlesOf(run(client->from(u"tasks"_s).select(u"title").eq(u"project_id"_s, projectId)
                               .in(u"title"_s, {hostile, u"nothing"_s}).execute())),
              QStringList{hostile});
    EXPECT_EQ(titlesOf(run(client->from(u"tasks"_s).select(u"title").eq(u"project_id"_s, projectId)
                               .or_(QStringList{orCondition(u"title"_s, u"eq"_s, hostile), orCondition(u"title"_s, u"eq"_s, u"x,y"_s)})
                               .execute())),
              QStringList{hostile});
    EXPECT_EQ(titlesOf(run(client->from(u"tasks"_s).select(u"title").eq(u"project_id"_s, projectId)
                               .ilike(u"title"_s, u"*B(C)*"_s).execute())),
              QStringList{hostile});
}

TEST_F(ClientLive, WriteErrorsUpsertsAndSingleObjects) {
    const QString projectId = newProject();
    const QString taskId = insertOne(u"tasks"_s, {{"project_id", projectId}, {"title", "T"}}).value("id").toString();
    const QJsonObject assignee{{"task_id", taskId}, {"user_id", user.id}};
    run(client->from(u"task_assignees"_s).insert(assignee).execute());

    try {
        run(client->from(u"task_assignees"_s).insert(assignee).execute());
        ADD_FAILURE() << "duplicate accepted";
    } catch (const PostgrestError& e) {
        EXPECT_EQ(e.code(), u"23505");
        EXPECT_EQ(e.status(), 409);
        EXPECT_TRUE(AppError::from(std::current_exception()).userMessage().startsWith(u"[23505] "));
    }

    // Ignoring duplicates succeeds and changes nothing; merging updates the row.
    run(client->from(u"task_assignees"_s).upsert(assignee, u"task_id,user_id"_s, true).execute());
    const QJsonObject merged = run(client->from(u"tasks"_s)
                                       .upsert(QJsonObject{{"id", taskId}, {"project_id", projectId}, {"title", "Merged"}}, u"id"_s)
                                       .select(u"id,title")
                                       .single()
                                       .execute())
                                   .json()
                                   .toObject();
    EXPECT_EQ(merged["title"].toString(), u"Merged");

    const QJsonObject updated = run(client->from(u"tasks"_s).update({{"description", QJsonValue::Null}, {"title", "Updated"}})
                                        .eq(u"id"_s, taskId).select(u"title,description").single().execute())
                                    .json().toObject();
    EXPECT_EQ(updated["title"].toString(), u"Updated");
    EXPECT_TRUE(updated["description"].isNull());

    for (const QString& missingOrMany : {QUuid::createUuid().toString(QUuid::WithoutBraces), projectId}) {
        SCOPED_TRACE(missingOrMany.toStdString());
        if (missingOrMany == projectId) insertOne(u"tasks"_s, {{"project_id", projectId}, {"title", "Second"}});
        try {
            run(client->from(u"tasks"_s).select().or_(QStringList{orCondition(u"id"_s, u"eq"_s, missingOrMany),
                                                                  orCondition(u"project_id"_s, u"eq"_s, missingOrMany)})
                    .single().execute());
            ADD_FAILURE() << "not one row, still an object";
        } catch (const PostgrestError& e) {
            EXPECT_EQ(e.code(), u"PGRST116");
        }
    }

    run(client->from(u"tasks"_s).delete_().eq(u"project_id"_s, projectId).execute());
    EXPECT_EQ(run(client->from(u"tasks"_s).select(u"id").eq(u"project_id"_s, projectId).count().head().execute()).count, 0);
}

TEST_F(ClientLive, ProceduresTakeParametersAndFilters) {
    const PostgrestResponse created =
        run(client->rpc(u"create_workspace_with_slug"_s, {{"workspace_name", "Procedure space"}}).execute());
    EXPECT_TRUE(parseUuid(created.json().toString()).has_value()) << created.body.toStdString();

    const auto progress = [&](bool hasProject) {
        return run(client->rpc(u"get_onboarding_progress"_s, {{"p_workspace_id", workspaceId}})
                       .select(u"has_project")
                       .eq(u"has_project"_s, hasProject)
                       .execute())
            .json()
            .toArray()
            .size();
    };
    const qsizetype withProject = progress(true);
    EXPECT_EQ(withProject + progress(false), 1);

    try {
        run(client->rpc(u"get_onboarding_progress"_s, {{"p_workspace_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}).execute());
        ADD_FAILURE() << "foreign workspace answered";
    } catch (const PostgrestError& e) {
        EXPECT_EQ(e.code(), u"42501");
    }
}

TEST_F(ClientLive, StorageRoundTrip) {
    const QString projectId = newProject();
    const QString taskId = insertOne(u"tasks"_s, {{"project_id", projectId}, {"title", "Files"}}).value("id").toString().toLower();
    const StorageBucket attachments = client->storage().from(u"attachments"_s);
    const QString path = taskId + u"/1700000000000-notes (1).txt"_s;

    run(attachments.upload(path, "hello storage", {.contentType = u"text/plain"_s}));
    EXPECT_EQ(run(attachments.download(path)), "hello storage");
    EXPECT_THROW(run(attachments.upload(path, "again", {.contentType = u"text/plain"_s})), HttpError);  // no overwrite
    run(attachments.upload(path, "replaced", {.contentType = u"text/plain"_s, .upsert = true}));

    HttpRequest publicGet;
    publicGet.url = attachments.publicUrl(path);
    const HttpResponse publicReply = run(client->transport().send(publicGet, {}));
    EXPECT_EQ(publicReply.status, 200);
    EXPECT_EQ(publicReply.body, "replaced");

    const QString copyPath = u"project/"_s + projectId.toLower() + u"/1700000000001-notes.txt"_s;
    run(attachments.copy(path, copyPath));
    EXPECT_EQ(run(attachments.download(copyPath)), "replaced");

    HttpRequest signedGet;
    signedGet.url = run(attachments.createSignedUrl(copyPath, 60s));
    EXPECT_EQ(run(client->transport().send(signedGet, {})).body, "replaced");

    const QStringList removed = run(attachments.remove({path, copyPath}));
    EXPECT_EQ(removed.size(), 2);
    EXPECT_THROW(run(attachments.download(path)), HttpError);
}

TEST_F(ClientLive, FunctionsStreamAndRefuse) {
    const QJsonObject body{{"chunks", QJsonArray{QJsonObject{{"delta", "Hel"}}, QJsonObject{{"delta", "lo"}}}}};
    auto stream = client->functions().stream(u"devserver-echo-stream"_s, QJsonDocument(body).toJson(QJsonDocument::Compact), 10s);
    QStringList dataLines;
    while (auto line = run(stream->nextLine())) {
        if (line->startsWith(u"data: ")) dataLines.append(*line);
    }
    EXPECT_EQ(dataLines, (QStringList{u"data: {\"delta\":\"Hel\"}"_s, u"data: {\"delta\":\"lo\"}"_s, u"data: [DONE]"_s}));

    tokens->token.clear();  // signed out: the function refuses in its own words
    FunctionsInvoker invoker(*client);
    try {
        run(invoker.invokeEdgeFunction(u"send-email"_s, QJsonObject{{"templateId", "nudge"}, {"to", "a@example.com"}}));
        ADD_FAILURE() << "anonymous mail sent";
    } catch (const AppError& e) {
        EXPECT_EQ(e.kind(), AppError::Kind::server);
        EXPECT_EQ(e.userMessage(), u"Sign in to send mail");
    }
}

}  // namespace
}  // namespace velmora
