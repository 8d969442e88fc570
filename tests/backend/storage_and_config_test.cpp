#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "backend/backend_errors.h"
#include "backend/supabase_client_provider.h"
#include "backend_test_support.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

TEST(Storage, RequestShapes) {
    test::RecordingClient rc;
    auto& t = *rc.transport;
    const StorageBucket bucket = rc.client.storage().from(u"attachments"_s);

    t.enqueue(200, R"({"Key":"attachments/8f3c/17-a b.png"})");
    EXPECT_EQ(test::run(bucket.upload(u"8f3c/17-a b.png"_s, "PNG", {.contentType = u"image/png"_s})),
              u"attachments/8f3c/17-a b.png");
    HttpRequest sent = t.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url.toString(QUrl::FullyEncoded).toStdString(), "https://project.example.co/storage/v1/object/attachments/8f3c/17-a%20b.png");
    EXPECT_EQ(sent.header("Content-Type"), "image/png");
    EXPECT_EQ(sent.header("cache-control"), "max-age=3600");
    EXPECT_EQ(sent.header("x-upsert"), "false");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + test::kAnonKey.toUtf8());
    EXPECT_EQ(sent.body, "PNG");

    t.enqueue(200, "{}");
    test::run(rc.client.storage().from(u"avatars"_s).upload(u"u/ai/x.jpg"_s, "J", {.upsert = true}));
    EXPECT_EQ(t.last().header("x-upsert"), "true");
    EXPECT_EQ(t.last().header("Content-Type"), "application/octet-stream");

    t.enqueue(200, "bytes");
    EXPECT_EQ(test::run(bucket.download(u"a/b.txt"_s)), "bytes");
    EXPECT_EQ(t.last().method, "GET");
    EXPECT_EQ(t.last().url.path(), u"/storage/v1/object/attachments/a/b.txt");

    t.enqueue(200, R"([{"name":"a/b.txt"}])");
    EXPECT_EQ(test::run(bucket.remove({u"a/b.txt"_s, u"a/c.txt"_s})), QStringList{u"a/b.txt"_s});
    EXPECT_EQ(t.last().method, "DELETE");
    EXPECT_EQ(t.last().url.path(), u"/storage/v1/object/attachments");
    EXPECT_EQ(t.last().body, R"({"prefixes":["a/b.txt","a/c.txt"]})");

    t.enqueue(200, R"({"Key":"attachments/project/p/1-x.pdf"})");
    EXPECT_EQ(test::run(bucket.copy(u"t/1-x.pdf"_s, u"project/p/1-x.pdf"_s)), u"attachments/project/p/1-x.pdf");
    EXPECT_EQ(t.last().url.path(), u"/storage/v1/object/copy");
    EXPECT_EQ(t.last().body, R"({"bucketId":"attachments","destinationKey":"project/p/1-x.pdf","sourceKey":"t/1-x.pdf"})");

    EXPECT_EQ(bucket.publicUrl(u"t/1-x y.pdf"_s).toString(QUrl::FullyEncoded).toStdString(),
              "https://project.example.co/storage/v1/object/public/attachments/t/1-x%20y.pdf");

    t.enqueue(200, R"({"signedURL":"/object/sign/team-chat-files/r/u/f.txt?token=abc.def"})");
    const QUrl signedUrl = test::run(rc.client.storage().from(u"team-chat-files"_s).createSignedUrl(u"r/u/f.txt"_s, 3600s));
    EXPECT_EQ(signedUrl.toString(QUrl::FullyEncoded),
              u"https://project.example.co/storage/v1/object/sign/team-chat-files/r/u/f.txt?token=abc.def");
    EXPECT_EQ(t.last().body, R"({"expiresIn":3600})");

    t.enqueue(404, R"({"statusCode":"404","error":"not_found","message":"Object not found"})");
    EXPECT_THROW(test::run(bucket.download(u"missing"_s)), HttpError);
}

TEST(BackendConfig, ReadsTheAddressFileAndChecksTheUrl) {
    const auto config = BackendConfig::fromText(
        "# local backend\nVELMORA_SUPABASE_URL=http://127.0.0.1:54321\nVELMORA_SUPABASE_ANON_KEY=\"ey.jwt\"\nOTHER=x\n");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->url, QUrl(u"http://127.0.0.1:54321"_s));
    EXPECT_EQ(config->anonKey, u"ey.jwt");
    EXPECT_FALSE(BackendConfig::fromText("VELMORA_SUPABASE_ANON_KEY=x\n"));
    EXPECT_FALSE(BackendConfig::fromFile(u"/nonexistent/velmora.env"_s));

    const struct {
        const char* url;
        bool valid;
    } urls[] = {{"https://abc.example.co", true}, {"http://127.0.0.1:54321", true}, {"", false},
                {"not a url", false},           {"ftp://host", false},         {"https://", false},
                {"//host.only", false}};
    for (const auto& c : urls) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(BackendConfig::isValidProjectUrl(QUrl(QString::fromUtf8(c.url), QUrl::StrictMode)), c.valid);
    }
}

TEST(BackendConfigDeathTest, MalformedProjectUrlStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            qputenv("VELMORA_SUPABASE_URL", "not a url");
            BackendConfig::load();
        },
        "Invalid SUPABASE_URL in Secrets");
}

TEST(BackendDecoder, DateRule) {
    struct Case {
        const char* text;
        std::optional<QDateTime> date;
    };
    const QDate day(2025, 3, 1);
    const std::vector<Case> cases = {
        {"2025-03-01T09:30:00.250+00:00", QDateTime(day, QTime(9, 30, 0, 250), Qt::UTC)},
        {"2025-03-01T09:30:00+00:00", QDateTime(day, QTime(9, 30), Qt::UTC)},
        {"2025-03-01T09:30:00Z", QDateTime(day, QTime(9, 30), Qt::UTC)},
        {"2025-03-01", QDateTime(day, QTime(0, 0), Qt::UTC)},
        {"2025-3-1", QDateTime(day, QTime(0, 0), Qt::UTC)},
        {"01/03/2025", std::nullopt},
        {"2025-03", std::nullopt},
        {"", std::nullopt},
    };
    const BackendDecoder& decoder = SupabaseClientProvider::decoder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray json = "[\"" + QByteArray(c.text) + "\"]";
        if (c.date) {
            EXPECT_EQ(decoder.decode<QList<QDateTime>>(json), QList<QDateTime>{*c.date});
        } else {
            try {
                decoder.decode<QList<QDateTime>>(json);
                ADD_FAILURE() << "decoded";
            } catch (const JsonDecodeError& e) {
                EXPECT_EQ(e.description(), QStringLiteral("Unrecognised date format: ") + QString::fromUtf8(c.text));
            }
        }
    }
}

}  // namespace
}  // namespace velmora
