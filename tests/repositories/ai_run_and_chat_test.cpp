// Runs, the faces' runs, AI rooms and the answer stream on the recording transport (and, for
// the stream's timing, on a transport whose reply the test hands out piece by piece).
#include <QJsonArray>

#include <gtest/gtest.h>

#include "backend/async_stream.h"
#include "repositories/repository_test_support.h"
#include "repositories/signed_in_client.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid task = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid member = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid run = QUuid::fromString(u"{22222222-0000-4000-8000-000000000002}"_s);
const QUuid earlier = QUuid::fromString(u"{33333333-0000-4000-8000-000000000003}"_s);
const QUuid user = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);
const QUuid chat = QUuid::fromString(u"{44444444-0000-4000-8000-000000000004}"_s);
const QUuid replyId = QUuid::fromString(u"{55555555-0000-4000-8000-000000000005}"_s);

QByteArray json(const QJsonValue& value) { return jsonBytes(value); }
QJsonObject runRow(const QUuid& id) {
    return {{u"id"_s, uuidUpper(id)}, {u"workspace_id"_s, uuidUpper(task)}, {u"task_id"_s, uuidUpper(task)},
            {u"ai_member_id"_s, uuidUpper(member)}, {u"status"_s, u"done"_s}};
}

struct AiRunTest : test::RepositoryHarness {
    AiRunRepositoring& repo() { return *bundle.aiRuns; }
};

TEST_F(AiRunTest, RequestSendsOnlyWhatWasGivenThenRunsTheQueuedRun) {
    struct Case {
        const char* name;
        std::optional<QString> guidance;
        std::optional<QUuid> revisionOf;
        std::optional<QString> excerpt;
        QJsonObject extra;
    };
    const std::vector<Case> cases{
        {"nothing more", std::nullopt, std::nullopt, std::nullopt, {}},
        {"blank guidance and excerpt", u" \n "_s, std::nullopt, u"\t"_s, {}},
        {"guidance around a word", u"  shorter \n"_s, std::nullopt, std::nullopt, {{u"p_guidance"_s, u"shorter"_s}}},
        {"another go, from a call", std::nullopt, earlier, u" they said Friday "_s,
         {{u"p_revision_of"_s, uuidUpper(earlier)}, {u"p_call_excerpt"_s, u"they said Friday"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        reply(json(uuidUpper(run)));
        reply(json(QJsonObject{{u"run"_s, runRow(run)}}));
        EXPECT_EQ(test::finish(repo().requestRun(task, member, c.guidance, c.revisionOf, c.excerpt)).id, run);
        ASSERT_EQ(lines(), (QStringList{u"POST rpc/request_ai_run"_s, u"POST functions:ai-member-run"_s}));
        QJsonObject expected{{u"p_task_id"_s, uuidUpper(task)}, {u"p_ai_member_id"_s, uuidUpper(member)}};
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it) expected.insert(it.key(), it.value());
        EXPECT_EQ(test::bodyOf(requests()[0]).toObject(), expected);
        EXPECT_EQ(test::bodyOf(requests()[1]).toObject(), (QJsonObject{{u"run_id"_s, uuidUpper(run)}}));
    }
}

TEST_F(AiRunTest, RefusedOrEmptyAnswersBecomeTheirTexts) {
    reply("null");
    EXPECT_EQ(test::failureOf(repo().requestRun(task, member, {}, {}, {})).text(), u"The work wasn't queued."_s);
    EXPECT_EQ(lines(), QStringList{u"POST rpc/request_ai_run"_s});  // nothing to run

    const struct {
        const char* reply;
        const char* text;
    } answers[] = {{R"({"run":null,"error":"Out of credits"})", "Out of credits"},
                   {nullptr, "Busy"},  // a run and an error: the error wins
                   {"{}", "The run came back empty."}};
    for (const auto& a : answers) {
        const QByteArray body = a.reply ? QByteArray(a.reply) : json(QJsonObject{{u"run"_s, runRow(run)}, {u"error"_s, u"Busy"_s}});
        reply(body);
        const AppError error = test::failureOf(repo().runAiMember(run));
        EXPECT_EQ(error.kind(), AppError::Kind::server);
        EXPECT_EQ(error.text(), QString::fromLatin1(a.text));
    }
}

TEST_F(AiRunTest, RunsOfTasksComeNewestFirstAndNoTaskAsksNothing) {
    EXPECT_TRUE(test::finish(repo().runsForTasks({})).isEmpty());
    EXPECT_TRUE(lines().isEmpty());
    reply(json(QJsonArray{runRow(run), runRow(earlier)}));
    EXPECT_EQ(test::finish(repo().runsForTasks({task, task})).size(), 2);
    test::finish(repo().runs(task));
    EXPECT_EQ(lines(), (QStringList{u"GET ai_runs?select=*&task_id=in.("_s + uuidUpper(task) + u","_s + uuidUpper(task) +
                                        u")&order=created_at.desc.nullslast"_s,
                                    u"GET ai_runs?select=*&task_id=eq."_s + uuidUpper(task) + u"&order=created_at.desc.nullslast"_s}));
}

TEST_F(AiRunTest, FaceRunsReadTwoWeeksAndEachFollowUpOnce) {
    const QUuid followup = QUuid::fromString(u"{66666666-0000-4000-8000-000000000006}"_s);
    const QUuid gone = QUuid::fromString(u"{77777777-0000-4000-8000-000000000007}"_s);
    const auto faceRow = [&](const char* status, std::optional<QUuid> next) {
        QJsonObject row{{u"ai_member_id"_s, uuidUpper(member)}, {u"status"_s, QString::fromLatin1(status)},
                        {u"created_at"_s, u"2025-02-28T10:00:00Z"_s}, {u"finished_at"_s, QJsonValue::Null}};
        if (next) row.insert(u"followup_task_id"_s, uuidUpper(*next));
        return row;
    };
    const AiFaceRunsRepository faces(rc.client);
    reply(json(QJsonArray{faceRow("running", std::nullopt)}));
    const QList<AiFaceStateRule::Run> alone = test::finish(faces.faceRuns(task));
    ASSERT_EQ(alone.size(), 1);
    EXPECT_FALSE(alone[0].followupStatus.has_value());
    EXPECT_EQ(lines(), QStringList{u"GET ai_runs?select=ai_member_id,status,created_at,finished_at,followup_task_id&workspace_id=eq."_s +
                                   uuidUpper(task) + u"&created_at=gte.2025-02-15T09:30:00Z&order=created_at.desc.nullslast&limit=300"_s});

    rc.transport->clear();
    reply(json(QJsonArray{faceRow("done", followup), faceRow("done", followup), faceRow("done", gone)}));
    reply(json(QJsonArray{QJsonObject{{u"id"_s, uuidUpper(followup)}, {u"status"_s, u"in_progress"_s}}}));
    const QList<AiFaceStateRule::Run> runs = test::finish(faces.faceRuns(task));
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].followupStatus, u"in_progress"_s);
    EXPECT_EQ(runs[1].followupStatus, u"in_progress"_s);
    EXPECT_FALSE(runs[2].followupStatus.has_value());  // a follow-up the read did not return
    ASSERT_EQ(requests().size(), 2);
    const QString ids = test::param(requests()[1], u"id"_s);
    EXPECT_EQ(ids.count(uuidUpper(followup)), 1);
    EXPECT_EQ(ids.count(uuidUpper(gone)), 1);
}

TEST_F(AiRunTest, RoomsAreOpenedReadPostedAndTurnedIntoTasks) {
    const QUuid project = QUuid::fromString(u"{88888888-0000-4000-8000-000000000008}"_s);
    reply(json(uuidUpper(chat)));
    EXPECT_EQ(test::finish(bundle.aiChat->openChat(task, member, true)), chat);
    reply("[]");
    EXPECT_TRUE(test::finish(bundle.aiChat->messages(chat)).isEmpty());
    reply(json(QJsonObject{{u"chat_id"_s, uuidUpper(chat)}, {u"message_id"_s, uuidUpper(run)}, {u"reply_id"_s, uuidUpper(replyId)}}));
    const PostedRoomMessage posted = test::finish(bundle.aiChat->postMessage(chat, u"  hello  "_s));
    EXPECT_EQ(posted.replyId, replyId);
    reply(json(uuidUpper(task)));
    EXPECT_EQ(test::finish(bundle.aiChat->messageToTask(run, project, u" \nCall Ana\t"_s)), task);

    EXPECT_EQ(lines(), (QStringList{u"POST rpc/open_ai_chat"_s,
                                    u"GET ai_chat_messages?select=*,author:profiles!author_id(*)&chat_id=eq."_s + uuidUpper(chat) +
                                        u"&order=seq.asc.nullslast"_s,
                                    u"POST rpc/post_ai_chat_message"_s, u"POST rpc/ai_chat_message_to_task"_s}));
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject(),
              (QJsonObject{{u"p_workspace_id"_s, uuidUpper(task)}, {u"p_ai_member_id"_s, uuidUpper(member)}, {u"p_private"_s, true}}));
    EXPECT_EQ(test::bodyOf(requests()[2]).toObject(), (QJsonObject{{u"p_chat_id"_s, uuidUpper(chat)}, {u"p_body"_s, u"  hello  "_s}}));
    EXPECT_EQ(test::bodyOf(requests()[3]).toObject(),
              (QJsonObject{{u"p_message_id"_s, uuidUpper(run)}, {u"p_project_id"_s, uuidUpper(project)}, {u"p_title"_s, u"Call Ana"_s}}));
}

// ---- the answer stream ----

// Every event of a stream and how it ended.
struct Collected {
    QList<AiChatStreamEvent> events;
    std::optional<AppError> failure;
};
Collected collect(AiChatEventStream& stream) {
    Collected out;
    try {
        for (;;) {
            std::optional<AiChatStreamEvent> event = test::finish(stream.next());
            if (!event) break;
            out.events.append(*event);
        }
    } catch (const AppError& error) {
        out.failure = error;
    }
    return out;
}

// A reply the test hands out piece by piece.
struct HandedReply {
    std::pair<AsyncStreamWriter<QByteArray>, AsyncStream<QByteArray>> pieces = makeAsyncStream<QByteArray>();
    int status = 200;
    CancellationToken cancel;
    bool opened = false;

    void give(const QByteArray& piece) { pieces.first.push(piece); }
    void end() { pieces.first.close(); }
};

class HandingTransport final : public HttpTransport {
public:
    explicit HandingTransport(std::shared_ptr<HandedReply> reply) : reply_(std::move(reply)) {}
    QCoro::Task<HttpResponse> send(HttpRequest, CancellationToken) override { co_return HttpResponse{500, {}, {}}; }
    std::unique_ptr<HttpStream> openStream(HttpRequest request, CancellationToken cancel) override {
        requests.append(std::move(request));
        reply_->opened = true;
        reply_->cancel = cancel;
        return std::make_unique<Stream>(reply_, cancel);
    }
    QList<HttpRequest> requests;

private:
    class Stream final : public HttpStream {
    public:
        Stream(std::shared_ptr<HandedReply> reply, CancellationToken cancel)
            : reply_(std::move(reply)), cancel_(std::move(cancel)),
              wake_(cancel_.onCancel([writer = reply_->pieces.first] { writer.close(); })) {}
        QCoro::Task<HttpResponse> head() override { co_return HttpResponse{reply_->status, {}, {}}; }
        QCoro::Task<std::optional<QByteArray>> next() override {
            const std::shared_ptr<HandedReply> reply = reply_;
            std::optional<QByteArray> piece = co_await reply->pieces.second.next();
            cancel_.throwIfCancelled();
            co_return piece;
        }

    private:
        std::shared_ptr<HandedReply> reply_;
        CancellationToken cancel_;
        CancellationRegistration wake_;
    };
    std::shared_ptr<HandedReply> reply_;
};

struct AiChatStreamTest : test::RepositoryHarness {
    test::SignedInClient signedIn{user, clock.now()};
    test::SignedInClient signedOut{std::nullopt, clock.now()};

    Collected streamed(test::SignedInClient& client, RecordingTransport::StreamReply canned) {
        client.rc.transport->enqueueStream(std::move(canned));
        AiChatEventStream stream = client.bundle.aiChat->streamReply(replyId);
        return collect(stream);
    }
};

TEST_F(AiChatStreamTest, EventsComeAsTheirLinesArriveAndTheStreamEndsWithTheBody) {
    auto handed = std::make_shared<HandedReply>();
    auto transport = std::make_shared<HandingTransport>(handed);
    SupabaseClient client(BackendConfig{QUrl(u"https://project.example.co"_s), test::kAnonKey}, transport);
    test::keepSession(client, std::make_shared<InMemorySessionStorage>(), user, clock.now());

    AiChatEventStream answer = streamAiChatEvents(client, u"ai-chat"_s, replyId);
    test::drain();
    ASSERT_EQ(transport->requests.size(), 1);
    const HttpRequest& sent = transport->requests[0];
    EXPECT_EQ(test::requestLine(sent), u"POST functions:ai-chat"_s);
    EXPECT_EQ(sent.header("Authorization"), "Bearer access-token");
    EXPECT_EQ(sent.header("apikey"), test::kAnonKey.toUtf8());
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(test::bodyOf(sent).toObject(), (QJsonObject{{u"reply_id"_s, uuidUpper(replyId)}}));
    EXPECT_EQ(sent.timeout, std::chrono::milliseconds(180'000));

    auto first = test::start(answer.next());
    EXPECT_FALSE(first->done);
    handed->give("data: {\"status\":\"Reading the task\"}\n");
    test::drain();
    ASSERT_TRUE(first->done);  // before the reply has ended
    EXPECT_EQ(first->value, std::optional(AiChatStreamEvent::status(u"Reading the task"_s)));

    handed->give("data: {\"delta\":\"Hel\"}\r\ndata: {\"del");
    EXPECT_EQ(test::finish(answer.next()), std::optional(AiChatStreamEvent::text(u"Hel"_s)));
    handed->give("ta\":\"lo\"}\n\nnoise\ndata: {\"done\":true,\"body\":\"Hello.\"}\n");
    EXPECT_EQ(test::finish(answer.next()), std::optional(AiChatStreamEvent::text(u"Hello"_s)));
    EXPECT_EQ(test::finish(answer.next()), std::optional(AiChatStreamEvent::finished(u"Hello."_s)));
    handed->end();
    EXPECT_EQ(test::finish(answer.next()), std::nullopt);
}

TEST_F(AiChatStreamTest, DroppingTheStreamCancelsTheRequest) {
    auto handed = std::make_shared<HandedReply>();
    auto transport = std::make_shared<HandingTransport>(handed);
    SupabaseClient client(BackendConfig{QUrl(u"https://project.example.co"_s), test::kAnonKey}, transport);
    test::keepSession(client, std::make_shared<InMemorySessionStorage>(), user, clock.now());
    {
        AiChatEventStream answer = streamAiChatEvents(client, u"ai-chat"_s, replyId);
        handed->give("data: {\"delta\":\"Hi\"}\n");
        EXPECT_EQ(test::finish(answer.next()), std::optional(AiChatStreamEvent::text(u"Hi"_s)));
        ASSERT_TRUE(handed->opened);
        EXPECT_FALSE(handed->cancel.isCancelled());
    }
    EXPECT_TRUE(handed->cancel.isCancelled());
    handed->give("data: {\"delta\":\" there\"}\n");  // nobody reads it, and nothing breaks
    test::drain();
}

TEST_F(AiChatStreamTest, SuccessIsTwoHundredToTwoNinetyNine) {
    const QList<QByteArray> lines{"data: {\"delta\":\"A\"}\n", "data: {\"delta\":\"B\"}\n"};
    const Collected read = streamed(signedIn, {.status = 299, .chunks = lines});
    EXPECT_EQ(read.events, (QList{AiChatStreamEvent::text(u"A"_s), AiChatStreamEvent::text(u"AB"_s)}));
    EXPECT_FALSE(read.failure.has_value());  // ended without a final frame
    for (const int status : {300, 199, 503}) {
        const Collected refused = streamed(signedIn, {.status = status, .chunks = lines});
        EXPECT_TRUE(refused.events.isEmpty()) << status;
        ASSERT_TRUE(refused.failure.has_value()) << status;
        EXPECT_EQ(refused.failure->text(), u"The answer did not come through."_s) << status;
    }
    const Collected bare = streamed(signedIn, {.status = 200, .chunks = {"delta without a prefix\n", "{}\n"}});
    EXPECT_TRUE(bare.events.isEmpty());
    EXPECT_FALSE(bare.failure.has_value());
}

TEST_F(AiChatStreamTest, ARefusalSaysItsOwnErrorAsItStands) {
    const struct {
        const char* body;
        const char* text;
    } cases[] = {
        {R"({"error":"  AI is not configured on the local backend. "})", "  AI is not configured on the local backend. "},
        {R"({"error":""})", ""},
        {R"({"error":null})", "The answer did not come through."},
        {R"({"message":"Nope"})", "The answer did not come through."},
        {"", "The answer did not come through."},
        {"Service Unavailable", "The answer did not come through."},
    };
    for (const auto& c : cases) {
        const Collected refused = streamed(signedIn, {.status = 503, .chunks = {QByteArray(c.body)}});
        ASSERT_TRUE(refused.failure.has_value()) << c.body;
        EXPECT_EQ(refused.failure->kind(), AppError::Kind::server) << c.body;
        EXPECT_EQ(refused.failure->text(), QString::fromUtf8(c.text)) << c.body;
    }
}

TEST_F(AiChatStreamTest, ALostAnswerKeepsWhatCameAndEndsWithTheFailure) {
    const Collected lost = streamed(signedIn, {.status = 200, .chunks = {"data: {\"delta\":\"Hal\"}\n"},
                                               .failure = TransportError::timedOut()});
    EXPECT_EQ(lost.events, QList{AiChatStreamEvent::text(u"Hal"_s)});
    ASSERT_TRUE(lost.failure.has_value());
    EXPECT_EQ(lost.failure->kind(), AppError::Kind::network);
}

TEST_F(AiChatStreamTest, SignedOutOrWithoutAnAddressNothingIsSent) {
    AiChatEventStream out = signedOut.bundle.aiChat->streamReply(replyId);
    const Collected signedOutRead = collect(out);
    ASSERT_TRUE(signedOutRead.failure.has_value());
    EXPECT_EQ(signedOutRead.failure->kind(), AppError::Kind::notAuthenticated);
    EXPECT_TRUE(signedOut.requests().isEmpty());

    auto transport = std::make_shared<RecordingTransport>();
    SupabaseClient nowhere(BackendConfig{QUrl(u"nowhere"_s), test::kAnonKey}, transport);
    test::keepSession(nowhere, std::make_shared<InMemorySessionStorage>(), user, clock.now());
    AiChatEventStream lost = streamAiChatEvents(nowhere, u"ai-chat"_s, replyId);
    const Collected read = collect(lost);
    ASSERT_TRUE(read.failure.has_value());
    EXPECT_EQ(read.failure->text(), u"The answer had nowhere to come from."_s);
    EXPECT_TRUE(transport->requests().isEmpty());
}

}  // namespace
}  // namespace velmora
