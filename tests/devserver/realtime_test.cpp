#include <QJsonDocument>

#include <algorithm>
#include <QUuid>

#include <gtest/gtest.h>

#include "devserver/services_test_support.h"
#include "realtime_frame.h"
#include "realtime_service.h"
#include "support/local_backend.h"

using namespace velmora::test;
using velmora::devserver::ChangeBinding;
using velmora::devserver::RealtimeFrame;
using namespace Qt::StringLiterals;

namespace {

const QString kFeed = u"realtime:velmora:workspace"_s;

QJsonObject tasksBinding() {
    return {{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, u"tasks"_s}};
}

// A presence key asks for presence, as the app's channels do.
QJsonObject joinPayload(const QString& token, const QJsonArray& bindings, const QString& presenceKey = {}) {
    return {{u"config"_s, QJsonObject{{u"broadcast"_s, QJsonObject{{u"self"_s, false}}},
                                      {u"presence"_s, QJsonObject{{u"key"_s, presenceKey},
                                                                  {u"enabled"_s, !presenceKey.isEmpty()}}},
                                      {u"postgres_changes"_s, bindings}}},
            {u"access_token"_s, token}};
}

QString insertTask(const TestUser& user, const QString& projectId, const QString& title) {
    Headers h = apiHeaders(user.accessToken);
    h.push_back({"Prefer", "return=representation"});
    const HttpReply r = httpCall("POST", u"/rest/v1/tasks"_s, h,
                                 QJsonDocument(QJsonObject{{u"project_id"_s, projectId}, {u"title"_s, title}}).toJson());
    EXPECT_EQ(r.status, 201) << r.body.constData();
    return r.array().at(0).toObject().value(u"id"_s).toString();
}

// A change of the given type whose row has this value in this column.
bool isChange(const QJsonObject& m, const QString& type, const QString& value, const QString& column = u"title"_s) {
    if (m.value(u"event"_s).toString() != u"postgres_changes"_s) return false;
    const QJsonObject data = m.value(u"payload"_s).toObject().value(u"data"_s).toObject();
    const QJsonObject row = data.value(type == u"DELETE"_s ? u"old_record"_s : u"record"_s).toObject();
    return data.value(u"type"_s).toString() == type && row.value(column).toString() == value;
}

QJsonObject insertRow(const TestUser& user, const QString& table, const QJsonObject& row) {
    Headers h = apiHeaders(user.accessToken);
    h.push_back({"Prefer", "return=representation"});
    const HttpReply r = httpCall("POST", u"/rest/v1/"_s + table, h, QJsonDocument(row).toJson());
    EXPECT_EQ(r.status, 201) << r.body.constData();
    return r.array().at(0).toObject();
}

void addMember(const TestUser& owner, const QString& workspaceId, const TestUser& member) {
    addBackendMember(owner.accessToken, workspaceId, member.accessToken, member.email);
}

bool sawTitle(const RealtimeClient& client, const QString& title) {
    for (const QJsonObject& m : client.messages())
        if (QJsonDocument(m).toJson().contains(title.toUtf8())) return true;
    return false;
}

}  // namespace

TEST(RealtimeBinding, FilterMatching) {
    const QJsonObject row{{u"id"_s, u"0b7e6f0a-1111-4a4a-9c9c-000000000001"_s},
                          {u"position"_s, 5},
                          {u"status"_s, u"todo"_s},
                          {u"done"_s, false},
                          {u"note"_s, QJsonValue()}};
    struct Case {
        const char* name;
        QString event, table, filter;
        QString type;
        bool parses, matches;
    };
    const std::vector<Case> cases{
        {"all events, no filter", u"*"_s, u"tasks"_s, u""_s, u"UPDATE"_s, true, true},
        {"other event", u"INSERT"_s, u"tasks"_s, u""_s, u"DELETE"_s, true, false},
        {"other table", u"*"_s, u"projects"_s, u""_s, u"INSERT"_s, true, false},
        {"every table", u"*"_s, u"*"_s, u""_s, u"INSERT"_s, true, true},
        {"uuid in upper case", u"*"_s, u"tasks"_s, u"id=eq.0B7E6F0A-1111-4A4A-9C9C-000000000001"_s, u"INSERT"_s, true, true},
        {"text eq", u"*"_s, u"tasks"_s, u"status=eq.todo"_s, u"INSERT"_s, true, true},
        {"text neq", u"*"_s, u"tasks"_s, u"status=neq.todo"_s, u"INSERT"_s, true, false},
        {"number gt", u"*"_s, u"tasks"_s, u"position=gt.4"_s, u"INSERT"_s, true, true},
        {"number compares as number", u"*"_s, u"tasks"_s, u"position=lt.10"_s, u"INSERT"_s, true, true},
        {"number lte", u"*"_s, u"tasks"_s, u"position=lte.4"_s, u"INSERT"_s, true, false},
        {"bool", u"*"_s, u"tasks"_s, u"done=eq.false"_s, u"INSERT"_s, true, true},
        {"in list", u"*"_s, u"tasks"_s, u"status=in.(done,todo)"_s, u"INSERT"_s, true, true},
        {"in list, quoted", u"*"_s, u"tasks"_s, u"status=in.(\"done\",\"later\")"_s, u"INSERT"_s, true, false},
        {"null never equals", u"*"_s, u"tasks"_s, u"note=eq."_s, u"INSERT"_s, true, false},
        {"missing column", u"*"_s, u"tasks"_s, u"nope=eq.1"_s, u"INSERT"_s, true, false},
        {"unknown operator", u"*"_s, u"tasks"_s, u"status=like.todo"_s, u"INSERT"_s, false, false},
        {"no operator", u"*"_s, u"tasks"_s, u"status"_s, u"INSERT"_s, false, false},
        {"in without parentheses", u"*"_s, u"tasks"_s, u"status=in.todo"_s, u"INSERT"_s, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeBinding binding;
        binding.event = c.event;
        binding.schema = u"public"_s;
        binding.table = c.table;
        ASSERT_EQ(binding.setFilter(c.filter), c.parses);
        if (c.parses) {
            EXPECT_EQ(binding.matches(c.type, u"public"_s, u"tasks"_s, row), c.matches);
        }
    }
}

// Refs written as numbers read as their text; a huge one used to go through an undefined cast
// to a whole number (found by fuzzing).
TEST(RealtimeFrame, ReadsBothFormsAndWritesThemBack) {
    struct Case {
        const char* name;
        QString text;
        std::optional<RealtimeFrame> frame;
    };
    const QJsonObject payload{{u"a"_s, 1}};
    const std::vector<Case> cases{
        {"array", uR"(["1","2","realtime:x","phx_join",{"a":1}])"_s,
         RealtimeFrame{u"realtime:x"_s, u"phx_join"_s, payload, u"2"_s, u"1"_s}},
        {"object, number ref", uR"({"topic":"phoenix","event":"heartbeat","payload":{"a":1},"ref":7})"_s,
         RealtimeFrame{u"phoenix"_s, u"heartbeat"_s, payload, u"7"_s, QJsonValue()}},
        {"fraction and huge refs", uR"([1e300,2.5,"t","e",null])"_s,
         RealtimeFrame{u"t"_s, u"e"_s, QJsonValue(), u"2.5"_s, 1e300}},
        {"huge ref", uR"({"topic":"t","ref":-1e300})"_s, RealtimeFrame{u"t"_s, QString(), QJsonValue(), u"-1e+300"_s, QJsonValue()}},
        {"no ref, payload left out", uR"({"topic":"t","event":"e","ref":{}})"_s,
         RealtimeFrame{u"t"_s, u"e"_s, QJsonValue(), std::nullopt, QJsonValue()}},
        {"wrong length", uR"(["1","2","t","e"])"_s, std::nullopt},
        {"not JSON", u"[1,"_s, std::nullopt},
        {"a string", uR"("frame")"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = RealtimeFrame::parse(c.text);
        EXPECT_EQ(frame, c.frame);
        if (!frame) continue;
        for (const bool arrays : {true, false}) EXPECT_EQ(RealtimeFrame::parse(QString::fromUtf8(frame->encode(arrays))), frame);
    }
}

class RealtimeChanges : public ::testing::TestWithParam<const char*> {
protected:
    QString vsn() const { return QString::fromLatin1(GetParam()); }
};

TEST_P(RealtimeChanges, ArriveOnlyForRowsTheSubscriberMayRead) {
    const TestUser ann = signUpUser(), bob = signUpUser();
    const QString annProject = createProject(ann, createWorkspace(ann));
    const QString bobProject = createProject(bob, createWorkspace(bob));

    RealtimeClient annSocket(vsn(), BackendEnv::get().anonKey);
    RealtimeClient bobSocket(vsn(), BackendEnv::get().anonKey);
    ASSERT_TRUE(annSocket.isConnected());
    annSocket.push(kFeed, u"phx_join"_s, joinPayload(ann.accessToken, {tasksBinding()}), u"1"_s, u"1"_s);
    bobSocket.push(kFeed, u"phx_join"_s, joinPayload(bob.accessToken, {tasksBinding()}), u"1"_s, u"1"_s);
    const QJsonObject joined = annSocket.replyTo(u"1"_s).value(u"payload"_s).toObject();
    ASSERT_EQ(joined.value(u"status"_s).toString(), u"ok"_s) << QJsonDocument(joined).toJson().constData();
    // The binding comes back as sent (no filter key when none was given) with the server's id.
    const QJsonObject binding =
        joined.value(u"response"_s).toObject().value(u"postgres_changes"_s).toArray().at(0).toObject();
    EXPECT_TRUE(binding.value(u"id"_s).isDouble());
    EXPECT_EQ(binding.value(u"table"_s).toString(), u"tasks"_s);
    EXPECT_FALSE(binding.contains(u"filter"_s));
    ASSERT_EQ(bobSocket.replyTo(u"1"_s).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);

    const QString annTitle = u"ann-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString bobTitle = u"bob-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString annTask = insertTask(ann, annProject, annTitle);
    ASSERT_TRUE(annSocket.waitFor([&](const QJsonObject& m) { return isChange(m, u"INSERT"_s, annTitle); }));
    const QJsonObject change = annSocket.messages().last().value(u"payload"_s).toObject();
    EXPECT_EQ(change.value(u"ids"_s).toArray().at(0), binding.value(u"id"_s));
    EXPECT_FALSE(change.value(u"data"_s).toObject().value(u"columns"_s).toArray().isEmpty());

    // Bob's own change arrives after Ann's was handled, so had Ann's been sent to him he'd have it.
    insertTask(bob, bobProject, bobTitle);
    ASSERT_TRUE(bobSocket.waitFor([&](const QJsonObject& m) { return isChange(m, u"INSERT"_s, bobTitle); }));
    EXPECT_FALSE(sawTitle(bobSocket, annTitle));

    const HttpReply removed =
        httpCall("DELETE", u"/rest/v1/tasks?id=eq.%1"_s.arg(annTask), apiHeaders(ann.accessToken));
    EXPECT_LT(removed.status, 300) << removed.body.constData();
    // A deleted row can no longer be checked against its rules: only its key goes out.
    ASSERT_TRUE(annSocket.waitFor([&](const QJsonObject& m) { return isChange(m, u"DELETE"_s, annTask, u"id"_s); }));
    const QJsonObject deleted = annSocket.messages().last().value(u"payload"_s).toObject().value(u"data"_s).toObject();
    EXPECT_EQ(deleted.value(u"old_record"_s).toObject().keys(), QStringList{u"id"_s});
    EXPECT_FALSE(sawTitle(annSocket, bobTitle));

    insertTask(bob, bobProject, bobTitle + u"-2"_s);
    ASSERT_TRUE(bobSocket.waitFor([&](const QJsonObject& m) { return isChange(m, u"INSERT"_s, bobTitle + u"-2"_s); }));
    EXPECT_FALSE(sawTitle(bobSocket, annTitle));
}

TEST_P(RealtimeChanges, ADeletedRowOfSomeoneElseCarriesOnlyItsKey) {
    const TestUser ann = signUpUser(), bob = signUpUser();
    const QString workspace = createWorkspace(ann);
    addMember(ann, workspace, bob);
    const QString secret = u"secret-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Ann may write Bob a notification but not read it back: Bob finds its id.
    const HttpReply written = httpCall(
        "POST", u"/rest/v1/notifications"_s, apiHeaders(ann.accessToken),
        QJsonDocument(QJsonObject{{u"user_id"_s, bob.id}, {u"actor_id"_s, ann.id}, {u"workspace_id"_s, workspace},
                                  {u"type"_s, u"comment"_s}, {u"title"_s, secret}})
            .toJson());
    ASSERT_EQ(written.status, 201) << written.body.constData();
    const QJsonObject note =
        httpCall("GET", u"/rest/v1/notifications?select=id&title=eq."_s + secret, apiHeaders(bob.accessToken))
            .array()
            .at(0)
            .toObject();

    // Ann watches the notifications table; Bob's own notification is not hers to read.
    RealtimeClient annSocket(vsn(), BackendEnv::get().anonKey);
    const QJsonObject binding{{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, u"notifications"_s}};
    annSocket.push(kFeed, u"phx_join"_s, joinPayload(ann.accessToken, {binding}), u"1"_s, u"1"_s);
    ASSERT_EQ(annSocket.replyTo(u"1"_s).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);
    const HttpReply removed = httpCall("DELETE", u"/rest/v1/notifications?id=eq.%1"_s.arg(note.value(u"id"_s).toString()),
                                       apiHeaders(bob.accessToken));
    ASSERT_LT(removed.status, 300) << removed.body.constData();
    ASSERT_TRUE(annSocket.waitFor(
        [&](const QJsonObject& m) { return isChange(m, u"DELETE"_s, note.value(u"id"_s).toString(), u"id"_s); }));
    EXPECT_FALSE(sawTitle(annSocket, secret));
}

// Two teammates, one task of their workspace and the presence topic of that task.
struct PresenceRoom {
    TestUser ann = signUpUser(), bob = signUpUser(), eve = signUpUser();
    QString workspace = createWorkspace(ann);
    QString task;
    QString topic;
    PresenceRoom() {
        addMember(ann, workspace, bob);
        task = insertRow(ann, u"tasks"_s, {{u"project_id"_s, createProject(ann, workspace)}, {u"title"_s, u"Shared"_s}})
                   .value(u"id"_s)
                   .toString();
        topic = u"realtime:presence:task:"_s + task.toLower();
    }
};

QJsonObject track(const QString& userId) {
    return {{u"type"_s, u"presence"_s},
            {u"event"_s, u"track"_s},
            {u"payload"_s, QJsonObject{{u"userId"_s, userId}, {u"fullName"_s, u"Someone"_s}}}};
}

QString statusOf(const QJsonObject& reply) {
    return reply.value(u"payload"_s).toObject().value(u"status"_s).toString();
}

TEST_P(RealtimeChanges, PresenceJoinsStateAndLeavesOnClose) {
    const PresenceRoom room;
    const TestUser& ann = room.ann;
    const TestUser& bob = room.bob;
    auto first = std::make_unique<RealtimeClient>(vsn(), BackendEnv::get().anonKey);
    RealtimeClient second(vsn(), BackendEnv::get().anonKey);

    first->push(room.topic, u"phx_join"_s, joinPayload(ann.accessToken, {}, ann.id.toUpper()), u"1"_s, u"1"_s);
    ASSERT_EQ(statusOf(first->replyTo(u"1"_s)), u"ok"_s);
    first->push(room.topic, u"presence"_s,
                {{u"type"_s, u"presence"_s},
                 {u"event"_s, u"track"_s},
                 {u"payload"_s, QJsonObject{{u"userId"_s, ann.id.toUpper()}, {u"fullName"_s, u"Ann"_s}}}},
                u"2"_s, u"1"_s);
    ASSERT_EQ(statusOf(first->replyTo(u"2"_s)), u"ok"_s);

    // A later joiner gets the current state...
    second.push(room.topic, u"phx_join"_s, joinPayload(bob.accessToken, {}, bob.id.toUpper()), u"1"_s, u"1"_s);
    ASSERT_TRUE(second.waitFor([&](const QJsonObject& m) {
        return m.value(u"event"_s).toString() == u"presence_state"_s &&
               m.value(u"payload"_s).toObject().value(ann.id.toUpper()).toObject().value(u"metas"_s).toArray().at(0)
                       .toObject().value(u"fullName"_s).toString() == u"Ann"_s;
    }));
    // ...and its own track reaches the first as a diff.
    second.push(room.topic, u"presence"_s,
                {{u"type"_s, u"presence"_s},
                 {u"event"_s, u"track"_s},
                 {u"payload"_s, QJsonObject{{u"userId"_s, bob.id.toUpper()}}}},
                u"2"_s, u"1"_s);
    ASSERT_TRUE(first->waitFor([&](const QJsonObject& m) {
        return m.value(u"event"_s).toString() == u"presence_diff"_s &&
               m.value(u"payload"_s).toObject().value(u"joins"_s).toObject().contains(bob.id.toUpper());
    }));

    first.reset();  // the socket closes without leaving
    ASSERT_TRUE(second.waitFor([&](const QJsonObject& m) {
        return m.value(u"event"_s).toString() == u"presence_diff"_s &&
               m.value(u"payload"_s).toObject().value(u"leaves"_s).toObject().contains(ann.id.toUpper());
    }));
}

TEST_P(RealtimeChanges, PresenceIsOnlyForSignedInReadersUnderTheirOwnId) {
    const PresenceRoom room;
    RealtimeClient annSocket(vsn(), BackendEnv::get().anonKey);
    annSocket.push(room.topic, u"phx_join"_s, joinPayload(room.ann.accessToken, {}, room.ann.id), u"1"_s, u"1"_s);
    ASSERT_EQ(statusOf(annSocket.replyTo(u"1"_s)), u"ok"_s);
    annSocket.push(room.topic, u"presence"_s, track(room.ann.id.toUpper()), u"2"_s, u"1"_s);
    ASSERT_EQ(statusOf(annSocket.replyTo(u"2"_s)), u"ok"_s);

    struct Join {
        const char* name;
        QString topic;
        QString token;  // empty: only the anonymous key
        QString key;
    };
    const std::vector<Join> refused{
        {"anonymous key", room.topic, {}, {}},
        {"the other spelling of the topic", u"realtime:task:"_s + room.task, {}, {}},
        {"someone outside the workspace", room.topic, room.eve.accessToken, room.eve.id},
        {"a task id that is none", u"realtime:presence:task:not-a-task"_s, room.bob.accessToken, room.bob.id},
        {"a teammate under Ann's key", room.topic, room.bob.accessToken, room.ann.id},
    };
    for (const Join& j : refused) {
        SCOPED_TRACE(j.name);
        RealtimeClient socket(vsn(), BackendEnv::get().anonKey);
        socket.push(j.topic, u"phx_join"_s, joinPayload(j.token, {}, j.key), u"1"_s, u"1"_s);
        EXPECT_EQ(statusOf(socket.replyTo(u"1"_s)), u"error"_s);
        EXPECT_FALSE(sawTitle(socket, u"Someone"_s));
    }

    // A teammate may look, but not track under someone else's id.
    RealtimeClient bobSocket(vsn(), BackendEnv::get().anonKey);
    bobSocket.push(room.topic, u"phx_join"_s, joinPayload(room.bob.accessToken, {}, room.bob.id), u"1"_s, u"1"_s);
    ASSERT_EQ(statusOf(bobSocket.replyTo(u"1"_s)), u"ok"_s);
    EXPECT_TRUE(sawTitle(bobSocket, u"Someone"_s));
    bobSocket.push(room.topic, u"presence"_s, track(room.ann.id), u"2"_s, u"1"_s);
    EXPECT_EQ(statusOf(bobSocket.replyTo(u"2"_s)), u"error"_s);

    // Elsewhere the anonymous key joins for row changes, but sees and tracks no one.
    const QString other = u"realtime:lobby-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    annSocket.push(other, u"phx_join"_s, joinPayload(room.ann.accessToken, {}, room.ann.id), u"3"_s, u"3"_s);
    annSocket.push(other, u"presence"_s, track(room.ann.id), u"4"_s, u"3"_s);
    ASSERT_EQ(statusOf(annSocket.replyTo(u"4"_s)), u"ok"_s);
    RealtimeClient anonymous(vsn(), BackendEnv::get().anonKey);
    anonymous.push(other, u"phx_join"_s, joinPayload({}, {}, u"watcher"_s), u"1"_s, u"1"_s);
    ASSERT_EQ(statusOf(anonymous.replyTo(u"1"_s)), u"ok"_s);
    anonymous.push(other, u"presence"_s, track(room.ann.id), u"2"_s, u"1"_s);
    EXPECT_EQ(statusOf(anonymous.replyTo(u"2"_s)), u"error"_s);
    EXPECT_FALSE(sawTitle(anonymous, u"Someone"_s));
}

TEST_P(RealtimeChanges, PresenceReachesOnlyChannelsThatAskForIt) {
    const PresenceRoom room;
    const TestUser& ann = room.ann;
    const TestUser& bob = room.bob;
    const QString& topic = room.topic;
    RealtimeClient watcher(vsn(), BackendEnv::get().anonKey), quiet(vsn(), BackendEnv::get().anonKey);
    watcher.push(topic, u"phx_join"_s, joinPayload(ann.accessToken, {}, ann.id.toUpper()), u"1"_s, u"1"_s);
    ASSERT_EQ(watcher.replyTo(u"1"_s).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);
    quiet.push(topic, u"phx_join"_s, joinPayload(bob.accessToken, {}), u"1"_s, u"1"_s);
    ASSERT_EQ(quiet.replyTo(u"1"_s).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);

    const auto isPresence = [](const QJsonObject& m) { return m.value(u"event"_s).toString().startsWith(u"presence_"_s); };
    const auto track = [&](RealtimeClient& socket, const TestUser& user) {
        socket.push(topic, u"presence"_s,
                    {{u"type"_s, u"presence"_s}, {u"event"_s, u"track"_s}, {u"payload"_s, QJsonObject{{u"userId"_s, user.id}}}},
                    u"2"_s, u"1"_s);
    };
    track(watcher, ann);
    ASSERT_TRUE(watcher.waitFor([&](const QJsonObject& m) {
        return m.value(u"event"_s).toString() == u"presence_diff"_s &&
               m.value(u"payload"_s).toObject().value(u"joins"_s).toObject().contains(ann.id.toUpper());
    }));
    // The server handles one message at a time: once this reply is back, any presence for the
    // quiet channel would have arrived before it.
    quiet.push(u"phoenix"_s, u"heartbeat"_s, {}, u"9"_s);
    quiet.replyTo(u"9"_s);
    EXPECT_FALSE(std::any_of(quiet.messages().begin(), quiet.messages().end(), isPresence));

    // Tracking enables presence for the quiet channel, which then starts from the whole state.
    track(quiet, bob);
    ASSERT_TRUE(quiet.waitFor([&](const QJsonObject& m) {
        return m.value(u"event"_s).toString() == u"presence_state"_s &&
               m.value(u"payload"_s).toObject().contains(ann.id.toUpper());
    }));
    ASSERT_TRUE(watcher.waitFor([&](const QJsonObject& m) {
        return m.value(u"event"_s).toString() == u"presence_diff"_s &&
               !m.value(u"payload"_s).toObject().value(u"joins"_s).toObject().isEmpty() &&
               !m.value(u"payload"_s).toObject().value(u"joins"_s).toObject().contains(ann.id.toUpper());
    }));
}

TEST_P(RealtimeChanges, HeartbeatBadTokensAndUnknownTables) {
    const TestUser ann = signUpUser();
    RealtimeClient socket(vsn(), BackendEnv::get().anonKey);
    socket.push(u"phoenix"_s, u"heartbeat"_s, {}, u"1"_s);
    EXPECT_EQ(socket.replyTo(u"1"_s).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString expired = signToken({{u"sub"_s, ann.id}, {u"role"_s, u"authenticated"_s}, {u"exp"_s, double(now - 10)}});
    socket.push(kFeed, u"phx_join"_s, joinPayload(expired, {tasksBinding()}), u"2"_s, u"2"_s);
    EXPECT_EQ(socket.replyTo(u"2"_s).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"error"_s);

    const QJsonObject missing{{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, u"no_such_table"_s}};
    socket.push(kFeed, u"phx_join"_s, joinPayload(ann.accessToken, {missing}), u"3"_s, u"3"_s);
    EXPECT_EQ(socket.replyTo(u"3"_s).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"error"_s);

    // An access token that stops verifying closes the channel.
    socket.push(kFeed, u"phx_join"_s, joinPayload(ann.accessToken, {tasksBinding()}), u"4"_s, u"4"_s);
    ASSERT_EQ(socket.replyTo(u"4"_s).value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);
    socket.push(kFeed, u"access_token"_s, {{u"access_token"_s, expired}}, u"5"_s, u"4"_s);
    EXPECT_TRUE(socket.waitFor([](const QJsonObject& m) { return m.value(u"event"_s).toString() == u"phx_close"_s; }));

    RealtimeClient forged(vsn(), u"not-a-token"_s);
    EXPECT_TRUE(forged.waitForClose());
}

INSTANTIATE_TEST_SUITE_P(Serializers, RealtimeChanges, ::testing::Values("1.0.0", "2.0.0"),
                         [](const auto& info) { return std::string(info.param) == "1.0.0" ? "v1" : "v2"; });

namespace {

// A signed-in subscriber to task changes, with a project of their own for changes only they see.
struct TaskSubscriber {
    TestUser user = signUpUser();
    QString ownProject = createProject(user, createWorkspace(user));
    RealtimeClient socket{u"2.0.0"_s, BackendEnv::get().anonKey};

    void subscribe() {
        socket.push(kFeed, u"phx_join"_s, joinPayload(user.accessToken, {tasksBinding()}), u"1"_s, u"1"_s);
        ASSERT_EQ(statusOf(socket.replyTo(u"1"_s)), u"ok"_s);
    }
    // Changes go out in commit order: once a later change only this user may see has arrived,
    // every earlier one has been decided for them.
    bool settle() {
        const QString marker = u"settle-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        insertTask(user, ownProject, marker);
        return socket.waitFor([&](const QJsonObject& m) { return isChange(m, u"INSERT"_s, marker); });
    }
    bool got(const QString& type, const QString& title) const {
        return std::any_of(socket.messages().begin(), socket.messages().end(),
                           [&](const QJsonObject& m) { return isChange(m, type, title); });
    }
    // The tasks among `ids` the row rules let this user read.
    QStringList readable(const QStringList& ids) const {
        QStringList out;
        const HttpReply r = httpCall("GET", u"/rest/v1/tasks?select=id&id=in.(%1)"_s.arg(ids.join(u',')),
                                     apiHeaders(user.accessToken));
        for (const QJsonValue& row : r.array()) out.append(row.toObject().value(u"id"_s).toString());
        return out;
    }
};

HttpReply patchRows(const TestUser& user, const QString& pathAndFilter, const QJsonObject& changes) {
    return httpCall("PATCH", pathAndFilter, apiHeaders(user.accessToken), QJsonDocument(changes).toJson());
}

HttpReply postRow(const TestUser& user, const QString& table, const QJsonObject& row) {
    return httpCall("POST", u"/rest/v1/"_s + table, apiHeaders(user.accessToken), QJsonDocument(row).toJson());
}

}  // namespace

TEST(RealtimeAccess, TaskChangesReachExactlyThoseTheTaskRulesLetRead) {
    TaskSubscriber owner, admin, pm, creator, assignee, watcher, member, outsider;
    const QString workspace = createWorkspace(owner.user);
    ASSERT_LT(patchRows(owner.user, u"/rest/v1/workspaces?id=eq."_s + workspace, {{u"task_visibility"_s, u"restricted"_s}})
                  .status,
              300);
    const std::vector<std::pair<TaskSubscriber*, QString>> roles{
        {&admin, u"admin"_s}, {&pm, u"pm"_s}, {&creator, u"member"_s}, {&assignee, u"member"_s},
        {&watcher, u"member"_s}, {&member, u"member"_s}};
    for (const auto& [who, role] : roles)
        addBackendMember(owner.user.accessToken, workspace, who->user.accessToken, who->user.email, role);
    const QString project = createProject(owner.user, workspace);
    const QString ownersTask = insertTask(owner.user, project, u"owner's"_s);
    const QString creatorsTask = insertRow(creator.user, u"tasks"_s,
                                           {{u"project_id"_s, project}, {u"title"_s, u"creator's"_s},
                                            {u"created_by"_s, creator.user.id}})
                                     .value(u"id"_s)
                                     .toString();
    ASSERT_EQ(postRow(owner.user, u"task_assignees"_s, {{u"task_id"_s, ownersTask}, {u"user_id"_s, assignee.user.id}}).status, 201);
    ASSERT_EQ(postRow(owner.user, u"task_watchers"_s, {{u"task_id"_s, ownersTask}, {u"user_id"_s, watcher.user.id}}).status, 201);

    struct Expected {
        TaskSubscriber* who;
        const char* name;
        bool ownersTask, creatorsTask;
    };
    const std::vector<Expected> table{
        {&owner, "owner", true, true},         {&admin, "admin", true, true},
        {&pm, "project manager", true, true},  {&creator, "creator", false, true},
        {&assignee, "assignee", true, false},  {&watcher, "watcher", true, false},
        {&member, "other member", false, false}, {&outsider, "outsider", false, false},
    };
    for (const Expected& e : table) e.who->subscribe();

    // One change to each task, once everyone relates to it as they will.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_LT(patchRows(owner.user, u"/rest/v1/tasks?id=eq."_s + ownersTask, {{u"title"_s, u"owner-"_s + tag}}).status, 300);
    ASSERT_LT(patchRows(creator.user, u"/rest/v1/tasks?id=eq."_s + creatorsTask, {{u"title"_s, u"creator-"_s + tag}}).status,
              300);
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(e.who->settle());
        EXPECT_EQ(e.who->got(u"UPDATE"_s, u"owner-"_s + tag), e.ownersTask);
        EXPECT_EQ(e.who->got(u"UPDATE"_s, u"creator-"_s + tag), e.creatorsTask);
        // The same as a read under the row rules answers.
        const QStringList readable = e.who->readable({ownersTask, creatorsTask});
        EXPECT_EQ(readable.contains(ownersTask), e.ownersTask);
        EXPECT_EQ(readable.contains(creatorsTask), e.creatorsTask);
    }
}

TEST(RealtimeAccess, ARemovedMemberStopsReceivingAtOnce) {
    TaskSubscriber ann, bob;
    const QString workspace = createWorkspace(ann.user);
    addMember(ann.user, workspace, bob.user);
    const QString project = createProject(ann.user, workspace);
    ann.subscribe();
    bob.subscribe();
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);

    insertTask(ann.user, project, u"before-"_s + tag);
    ASSERT_TRUE(bob.socket.waitFor([&](const QJsonObject& m) { return isChange(m, u"INSERT"_s, u"before-"_s + tag); }));

    const HttpReply removed = httpCall(
        "DELETE", u"/rest/v1/workspace_members?workspace_id=eq.%1&user_id=eq.%2"_s.arg(workspace, bob.user.id),
        apiHeaders(ann.user.accessToken));
    ASSERT_LT(removed.status, 300) << removed.body.constData();
    insertTask(ann.user, project, u"after-"_s + tag);
    ASSERT_TRUE(ann.socket.waitFor([&](const QJsonObject& m) { return isChange(m, u"INSERT"_s, u"after-"_s + tag); }));
    ASSERT_TRUE(bob.settle());
    EXPECT_FALSE(bob.got(u"INSERT"_s, u"after-"_s + tag));
}

TEST(RealtimeAccess, ABurstOfChangesArrivesOnceEachAndInCommitOrder) {
    TaskSubscriber ann, bob, outsider;
    const QString workspace = createWorkspace(ann.user);
    addMember(ann.user, workspace, bob.user);
    const QString project = createProject(ann.user, workspace);
    ann.subscribe();
    bob.subscribe();
    outsider.subscribe();

    // Each insert commits before the next is sent, faster than a batch of changes goes out:
    // batches overlap on their way, and must still arrive in this order.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    constexpr int kChanges = 60;
    QStringList sent;
    for (int i = 0; i < kChanges; ++i) {
        insertTask(ann.user, project, u"%1-%2"_s.arg(tag).arg(i));
        sent.append(QString::number(i));
    }
    // The numbers of the burst's inserts, as received.
    const auto received = [&](const TaskSubscriber& who) {
        QStringList numbers;
        for (const QJsonObject& m : who.socket.messages()) {
            const QString title = m.value(u"payload"_s).toObject().value(u"data"_s).toObject().value(u"record"_s)
                                      .toObject().value(u"title"_s).toString();
            if (title.startsWith(tag) && isChange(m, u"INSERT"_s, title)) numbers.append(title.mid(tag.size() + 1));
        }
        return numbers.join(u' ').toStdString();
    };
    const QString last = u"%1-%2"_s.arg(tag).arg(kChanges - 1);
    for (TaskSubscriber* who : {&ann, &bob}) {
        ASSERT_TRUE(who->socket.waitFor([&](const QJsonObject& m) { return isChange(m, u"INSERT"_s, last); }));
        EXPECT_EQ(received(*who), sent.join(u' ').toStdString());
    }
    ASSERT_TRUE(outsider.settle());
    EXPECT_EQ(received(outsider), "");
}
