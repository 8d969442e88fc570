// Gmail: the suggestion and connection records, the sender's name, the suggestions read and
// the "gmail-native" bodies.
#include <gtest/gtest.h>

#include "models/model_test_support.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid suggestionId = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid connectionId = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);
#define SUGGESTION_ID R"("id":"aaaaaaaa-0000-4000-8000-00000000000a")"

TEST(GmailRecords, SuggestionsAndConnectionsDecodeWithTheirDefaults) {
    test::runDecodeCases<EmailTaskSuggestion>({
        {"the subject stands in for the title", "{" SUGGESTION_ID R"(,"subject":"Invoice due")" "}", false,
         [](const auto& s) { EXPECT_EQ(s.proposedTitle, u"Invoice due"_s); }},
        {"neither title nor subject", "{" SUGGESTION_ID R"(,"subject":null,"proposed_title":null)" "}", false,
         [](const auto& s) {
             EXPECT_EQ(s, (EmailTaskSuggestion{.id = suggestionId, .proposedTitle = u"Something from your inbox"_s}));
         }},
        {"an empty title stays", "{" SUGGESTION_ID R"(,"subject":"Invoice due","proposed_title":"")" "}", false,
         [](const auto& s) { EXPECT_EQ(s.proposedTitle, QString()); }},
        {"an unknown priority", "{" SUGGESTION_ID R"(,"proposed_priority":"urgent")" "}", false,
         [](const auto& s) { EXPECT_EQ(s.proposedPriority, TaskPriority::medium); }},
        {"no priority", "{" SUGGESTION_ID "}", false, [](const auto& s) { EXPECT_FALSE(s.proposedPriority); }},
        {"a priority that is no text", "{" SUGGESTION_ID R"(,"proposed_priority":1)" "}", true},
        {"a bare day as deadline", "{" SUGGESTION_ID R"(,"proposed_deadline":"2025-03-14","confidence":0.8)" "}", false,
         [](const auto& s) {
             EXPECT_EQ(s.proposedDeadline, QDateTime(QDate(2025, 3, 14), QTime(0, 0), Qt::UTC));
             EXPECT_EQ(s.confidence, 0.8);
         }},
        {"no id", R"({"subject":"Invoice due"})", true},
        {"an id that is no UUID", R"({"id":"42"})", true},
    });
    test::runDecodeCases<GmailConnection>({
        {"bare", R"({"id":"cccccccc-0000-4000-8000-00000000000c"})", false,
         [](const auto& c) { EXPECT_EQ(c, (GmailConnection{.id = connectionId})); }},
        {"null defaults", R"({"id":"cccccccc-0000-4000-8000-00000000000c","is_enabled":null,"muted_senders":null})", false,
         [](const auto& c) {
             EXPECT_TRUE(c.isEnabled);
             EXPECT_TRUE(c.mutedSenders.isEmpty());
         }},
        {"muted senders that are no list", R"({"id":"cccccccc-0000-4000-8000-00000000000c","muted_senders":"a"})", true},
    });
}

TEST(GmailRecords, EncodingWritesOnlyWhatIsThere) {
    EXPECT_EQ(test::encode(GmailConnection{.id = connectionId}),
              (QJsonObject{{u"id"_s, uuidUpper(connectionId)}, {u"is_enabled"_s, true}, {u"muted_senders"_s, QJsonArray()}}));
    EXPECT_EQ(encodeJsonBytes(GmailConnection{.id = connectionId, .accountEmail = u"a@x.com"_s}),
              R"({"id":"CCCCCCCC-0000-4000-8000-00000000000C","account_email":"a@x.com","is_enabled":true,"muted_senders":[]})");
    const EmailTaskSuggestion bare{.id = suggestionId, .proposedTitle = u"Pay"_s};
    EXPECT_EQ(test::keysOf(test::encode(bare)), test::sortedKeys({u"id"_s, u"proposed_title"_s}));
    const EmailTaskSuggestion full{.id = suggestionId,
                                   .subject = u"Invoice"_s,
                                   .sender = u"Ada <ada@x.com>"_s,
                                   .snippet = u"Please pay"_s,
                                   .proposedTitle = u"Pay the invoice"_s,
                                   .proposedDeadline = QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC),
                                   .proposedPriority = TaskPriority::high,
                                   .confidence = 0.25};
    const QByteArray text = encodeJsonBytes(full);
    EXPECT_TRUE(text.startsWith(R"({"id":"AAAAAAAA-0000-4000-8000-00000000000A","subject":"Invoice","sender":"Ada <ada@x.com>",)"
                                R"("snippet":"Please pay","confidence":0.25,"proposed_title":"Pay the invoice",)"))
        << text.constData();
    test::expectRoundTrip(full);
    test::expectRoundTrip(bare);
    test::expectRoundTrip(GmailConnection{.id = connectionId, .isEnabled = false, .mutedSenders = {u"news@x.com"_s}});
}

TEST(GmailRecords, SenderName) {
    struct Case {
        std::optional<QString> sender;
        QString name;
    };
    const std::vector<Case> cases{
        {std::nullopt, u"Someone"_s},
        {u""_s, u"Someone"_s},
        {u"Ada Lovelace <ada@x.com>"_s, u"Ada Lovelace"_s},
        {u"\"Ada Lovelace\" <ada@x.com>"_s, u"Ada Lovelace"_s},
        {u" 'Ada' <ada@x.com>"_s, u"Ada"_s},
        {u"\"\" <ada@x.com>"_s, u"ada@x.com"_s},
        {u" ' \" <ada@x.com> trailing"_s, u"ada@x.com"_s},
        {u"<ada@x.com"_s, u"ada@x.com"_s},
        {u"< ada@x.com >"_s, u" ada@x.com "_s},
        {u"  ada@x.com  "_s, u"  ada@x.com  "_s},
        {u"\tAda\t<ada@x.com>"_s, u"\tAda\t"_s},  // tabs are not trimmed
        {u"Ada <a> <b>"_s, u"Ada"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((EmailTaskSuggestion{.sender = c.sender}).senderName(), c.name) << c.sender.value_or(u"(none)"_s).toStdString();
    }
}

struct GmailTest : test::RepositoryHarness {
    GmailRepositoring& gmail() { return *bundle.gmail; }
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
};

TEST_F(GmailTest, SuggestionsAreReadPendingMostConfidentThenNewest) {
    reply("[{" SUGGESTION_ID R"(,"confidence":0.9},{"id":"bbbbbbbb-0000-4000-8000-00000000000b"}])");
    const QList<EmailTaskSuggestion> read = test::finish(gmail().fetchSuggestions());
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].confidence, 0.9);
    EXPECT_EQ(read[1].proposedTitle, u"Something from your inbox"_s);
    EXPECT_EQ(lines(), QStringList{u"GET email_task_suggestions?select="_s + SupabaseGmailRepository::suggestionColumns() +
                                   u"&status=eq.pending&order=confidence.desc.nullslast,created_at.desc.nullslast"_s});
    reply("[{" SUGGESTION_ID "},{}]");
    EXPECT_EQ(test::failureOf(gmail().fetchSuggestions()).kind(), AppError::Kind::decoding);
}

TEST_F(GmailTest, ActionsSendTheirKeys) {
    const QString suggestion = uuidUpper(suggestionId), conn = uuidUpper(connectionId);
    reply("{}");
    reply("{}");
    reply("{}");
    reply("{}");
    reply(R"({"connections":null})");
    test::finish(gmail().acceptSuggestion(suggestionId));
    test::finish(gmail().dismissSuggestion(suggestionId));
    test::finish(gmail().setEnabled(connectionId, false));
    test::finish(gmail().disconnect(connectionId));
    EXPECT_TRUE(test::finish(gmail().fetchConnections()).isEmpty());
    EXPECT_EQ(body(0), (QJsonObject{{u"action"_s, u"accept-suggestion"_s}, {u"suggestion_id"_s, suggestion}}));
    EXPECT_EQ(body(1), (QJsonObject{{u"action"_s, u"dismiss-suggestion"_s}, {u"suggestion_id"_s, suggestion}}));
    EXPECT_EQ(body(2), (QJsonObject{{u"action"_s, u"set-enabled"_s}, {u"connection_id"_s, conn}, {u"enabled"_s, false}}));
    EXPECT_EQ(body(3), (QJsonObject{{u"action"_s, u"disconnect"_s}, {u"connection_id"_s, conn}}));
    EXPECT_EQ(body(4), (QJsonObject{{u"action"_s, u"list-connections"_s}}));
    for (const QString& line : lines()) EXPECT_EQ(line, u"POST functions:gmail-native"_s);

    reply("{}");
    EXPECT_TRUE(test::finish(gmail().fetchConnections()).isEmpty());
    reply(R"({"connections":[{"id":"cccccccc-0000-4000-8000-00000000000c","account_email":"a@x.com"}]})");
    EXPECT_EQ(test::finish(gmail().fetchConnections()),
              (QList<GmailConnection>{{.id = connectionId, .accountEmail = u"a@x.com"_s}}));
    reply("not json");
    EXPECT_EQ(test::failureOf(gmail().fetchConnections()).kind(), AppError::Kind::decoding);
    rc.transport->enqueue(400, "{\"error\":\" Gmail is not connected \\n\"}");
    const AppError refused = test::failureOf(gmail().acceptSuggestion(suggestionId));
    EXPECT_EQ(refused.kind(), AppError::Kind::server);
    EXPECT_EQ(refused.text(), u"Gmail is not connected"_s);
}

}  // namespace
}  // namespace velmora
