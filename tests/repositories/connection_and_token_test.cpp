// Connections for AI teammates and personal API tokens on the recording transport: what each
// provider sends, how grants are changed, and how a token is minted.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid workspace = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid member = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid c1 = QUuid::fromString(u"{c1000000-0000-4000-8000-000000000001}"_s);
const QUuid c2 = QUuid::fromString(u"{c2000000-0000-4000-8000-000000000002}"_s);
const QUuid c3 = QUuid::fromString(u"{c3000000-0000-4000-8000-000000000003}"_s);
const QUuid user = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);

QByteArray json(const QJsonValue& value) { return jsonBytes(value); }
QByteArray grantRows(const QList<QUuid>& ids) {
    QJsonArray rows;
    for (const QUuid& id : ids) rows.append(QJsonObject{{u"connection_id"_s, uuidUpper(id)}});
    return json(rows);
}

struct ConnectionTest : test::RepositoryHarness {
    ConnectionRepositoring& repo() { return *bundle.connections; }
};

TEST_F(ConnectionTest, EachProviderSendsOnlyItsOwnKeys) {
    const ConnectionDraft typed{.label = u"  Site "_s, .secret = u"  s3cret \n"_s, .url = u" https://example.com/page "_s,
                                .specUrl = u" https://example.com/openapi.json "_s, .pageSelector = u" #main "_s,
                                .authHeader = u" X-Key "_s, .allowWrites = false};
    const QJsonObject common{{u"p_workspace_id"_s, uuidUpper(workspace)}, {u"p_label"_s, u"Site"_s}, {u"p_secret"_s, u"s3cret"_s}};
    const struct {
        ConnectionProvider provider;
        QJsonObject extra;
    } cases[] = {
        {ConnectionProvider::figma, {}},
        {ConnectionProvider::webpage, {{u"p_url"_s, u"https://example.com/page"_s}, {u"p_page_selector"_s, u"#main"_s}}},
        {ConnectionProvider::http, {{u"p_url"_s, u"https://example.com/page"_s}, {u"p_auth_header"_s, u"X-Key"_s},
                                    {u"p_spec_url"_s, u"https://example.com/openapi.json"_s}, {u"p_allow_writes"_s, false}}},
        {ConnectionProvider::mcp, {{u"p_url"_s, u"https://example.com/page"_s}, {u"p_auth_header"_s, u"X-Key"_s}}},
    };
    for (const auto& c : cases) {
        ConnectionDraft draft = typed;
        draft.provider = c.provider;
        QJsonObject expected = common;
        expected.insert(u"p_provider"_s, QString(rawValue(c.provider)));
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it) expected.insert(it.key(), it.value());
        EXPECT_EQ(SupabaseConnectionRepository::createParameters(workspace, draft), expected) << rawValue(c.provider).data();
    }

    const ConnectionDraft blank{.provider = ConnectionProvider::webpage, .label = u"   "_s, .secret = u" "_s,
                                .url = u"  "_s, .pageSelector = u" \n"_s};
    EXPECT_EQ(SupabaseConnectionRepository::createParameters(workspace, blank),
              (QJsonObject{{u"p_workspace_id"_s, uuidUpper(workspace)}, {u"p_provider"_s, u"webpage"_s},
                           {u"p_label"_s, u""_s}, {u"p_secret"_s, u""_s}}));

    reply(json(uuidUpper(c1)));
    EXPECT_EQ(test::finish(repo().createConnection(workspace, typed)), c1);
    test::finish(repo().setConnectionEnabled(c1, false));
    test::finish(repo().deleteConnection(c1));
    EXPECT_EQ(lines(), (QStringList{u"POST rpc/create_workspace_connection"_s, u"POST rpc/update_workspace_connection"_s,
                                    u"POST rpc/delete_workspace_connection"_s}));
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject(), (QJsonObject{{u"p_id"_s, uuidUpper(c1)}, {u"p_is_enabled"_s, false}}));
    EXPECT_EQ(test::bodyOf(requests()[2]).toObject(), (QJsonObject{{u"p_id"_s, uuidUpper(c1)}}));
}

TEST_F(ConnectionTest, GrantsAreReadThenAddedThenTakenAway) {
    const QString read = u"GET ai_member_connections?select=connection_id&ai_member_id=eq."_s + uuidUpper(member);
    const QString remove = u"DELETE ai_member_connections?ai_member_id=eq."_s + uuidUpper(member) + u"&connection_id=in.("_s;

    reply(grantRows({c1, c2}));
    test::finish(repo().setGrantedConnections(member, {c2, c1}));
    EXPECT_EQ(lines(), QStringList{read});

    rc.transport->clear();
    reply(grantRows({c1, c2}));
    test::finish(repo().setGrantedConnections(member, {}));
    EXPECT_EQ(lines(), (QStringList{read, remove + uuidUpper(c1) + u","_s + uuidUpper(c2) + u")"_s}));

    rc.transport->clear();
    reply(grantRows({c1}));
    test::finish(repo().setGrantedConnections(member, {c3, c2}));
    EXPECT_EQ(lines(), (QStringList{read, u"POST ai_member_connections?columns=\"ai_member_id\",\"connection_id\""_s,
                                    remove + uuidUpper(c1) + u")"_s}));
    EXPECT_EQ(test::bodyOf(requests()[1]).toArray(),
              (QJsonArray{QJsonObject{{u"ai_member_id"_s, uuidUpper(member)}, {u"connection_id"_s, uuidUpper(c3)}},
                          QJsonObject{{u"ai_member_id"_s, uuidUpper(member)}, {u"connection_id"_s, uuidUpper(c2)}}}));

    rc.transport->clear();
    reply(grantRows({c1}));
    refuse();
    test::failureOf(repo().setGrantedConnections(member, {c2}));
    EXPECT_EQ(lines().size(), 2);  // a refused insert takes nothing away
}

TEST_F(ConnectionTest, PreviewSendsTheTrimmedAddressAndSelectorEvenWhenEmpty) {
    reply(R"({"ok":true,"characters":120})");
    EXPECT_EQ(test::finish(repo().previewPage(workspace, u" https://example.com \n"_s, u"  "_s)).characters, 120);
    EXPECT_EQ(lines(), QStringList{u"POST functions:page-preview"_s});
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject(),
              (QJsonObject{{u"workspace_id"_s, uuidUpper(workspace)}, {u"url"_s, u"https://example.com"_s}, {u"selector"_s, u""_s}}));
}

struct ApiTokenTest : test::RepositoryHarness {
    ApiTokenRepositoring& repo() { return *bundle.apiTokens; }
    QByteArray storedRow() const {
        return json(QJsonObject{{u"id"_s, uuidUpper(c1)}, {u"name"_s, QJsonValue::Null}, {u"token_prefix"_s, QJsonValue::Null},
                                {u"scopes"_s, QJsonValue::Null}});
    }
};

TEST_F(ApiTokenTest, MintedTokensAreSixtyCharactersOfWhichOnlyADigestAndPrefixAreSent) {
    const QString columns = u"id,name,token_prefix,scopes,last_used_at,expires_at,created_at"_s;
    reply(storedRow());
    const MintedApiToken first = test::finish(repo().createToken(workspace, user, u" \n "_s, std::nullopt));
    static const QRegularExpression form(QRegularExpression::anchoredPattern(u"velmora_pat_[0-9a-f]{48}"_s));
    EXPECT_TRUE(form.match(first.plaintext).hasMatch()) << first.plaintext.toStdString();
    EXPECT_EQ(first.token, (ApiToken{.id = c1, .name = u"Token"_s}));  // a null name reads as "Token"
    EXPECT_EQ(lines(), QStringList{u"POST api_tokens?select="_s + columns});
    EXPECT_EQ(requests()[0].header("Accept"), "application/vnd.pgrst.object+json");
    const QJsonObject body = test::bodyOf(requests()[0]).toObject();
    EXPECT_EQ(body, (QJsonObject{{u"name"_s, u"MCP token"_s},
                                 {u"user_id"_s, uuidUpper(user)},
                                 {u"workspace_id"_s, uuidUpper(workspace)},
                                 {u"token_hash"_s, QString::fromLatin1(QCryptographicHash::hash(first.plaintext.toUtf8(),
                                                                                               QCryptographicHash::Sha256)
                                                                          .toHex())},
                                 {u"token_prefix"_s, first.plaintext.left(20)}}));
    EXPECT_FALSE(requests()[0].body.contains(first.plaintext.mid(20).toUtf8()));

    reply(storedRow());
    const QDateTime expiry(QDate(2025, 6, 1), QTime(0, 0), Qt::UTC);
    const MintedApiToken second = test::finish(repo().createToken(workspace, user, u"  My  laptop \n"_s, expiry));
    EXPECT_NE(second.plaintext, first.plaintext);
    const QJsonObject secondBody = test::bodyOf(requests()[1]).toObject();
    EXPECT_NE(secondBody.value(u"token_hash"_s), body.value(u"token_hash"_s));
    EXPECT_EQ(secondBody.value(u"name"_s), u"My  laptop"_s);
    EXPECT_EQ(secondBody.value(u"expires_at"_s), u"2025-06-01T00:00:00.000Z"_s);
}

TEST_F(ApiTokenTest, ListingSkipsRevokedTokensAndRevokingStampsTheMoment) {
    test::finish(repo().tokens(workspace));
    test::finish(repo().revokeToken(c1));
    EXPECT_EQ(lines(), (QStringList{u"GET api_tokens?select=id,name,token_prefix,scopes,last_used_at,expires_at,created_at"
                                    "&workspace_id=eq."_s + uuidUpper(workspace) +
                                        u"&revoked_at=is.null&order=created_at.desc.nullslast"_s,
                                    u"PATCH api_tokens?id=eq."_s + uuidUpper(c1)}));
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject(), (QJsonObject{{u"revoked_at"_s, u"2025-03-01T09:30:00Z"_s}}));
    EXPECT_EQ(requests()[1].header("Prefer"), "return=representation");
}

}  // namespace
}  // namespace velmora
