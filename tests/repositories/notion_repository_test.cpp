// The Notion import: its records' defaults and encodings, the sync summary, and the "notion"
// bodies and replies of the repository.
#include <gtest/gtest.h>

#include "models/model_test_support.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid watchId = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid connectionId = QUuid::fromString(u"{22222222-0000-4000-8000-000000000002}"_s);
const QUuid projectId = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);

TEST(NotionRecords, MissingKeysTakeTheirDefaults) {
    const NotionWatchedDatabase bare = test::decode<NotionWatchedDatabase>(R"({"id":"11111111-0000-4000-8000-000000000001"})");
    EXPECT_EQ(bare, (NotionWatchedDatabase{.id = watchId}));
    EXPECT_TRUE(bare.importAttachments);
    EXPECT_TRUE(bare.writeBack);
    EXPECT_FALSE(bare.autoSync);
    EXPECT_EQ(bare.displayTitle(), u"Database"_s);
    EXPECT_EQ(test::decode<NotionWatchedDatabase>(R"({"id":"11111111-0000-4000-8000-000000000001","database_title":""})").displayTitle(),
              u"Database"_s);

    EXPECT_EQ(test::decode<NotionDatabaseSummary>(R"({"id":"abc"})").title, u"Untitled"_s);
    const NotionProperty property = test::decode<NotionProperty>(R"({"id":"p"})");
    EXPECT_EQ(property, (NotionProperty{u"p"_s, u"Property"_s, u"unknown"_s, {}}));
    EXPECT_TRUE(test::decode<NotionConnection>(R"({"id":"22222222-0000-4000-8000-000000000002","is_enabled":null})").isEnabled);
    EXPECT_TRUE(test::decode<NotionConnection>(R"({"id":"22222222-0000-4000-8000-000000000002"})").isEnabled);

    // The scope reads leniently: only "all" is all; a number fails.
    const std::vector<std::pair<const char*, NotionImportScope>> scopes{
        {R"("all")", NotionImportScope::all}, {R"("mine")", NotionImportScope::mine}, {R"("")", NotionImportScope::mine},
        {R"("ALL")", NotionImportScope::mine}, {R"("team")", NotionImportScope::mine}};
    for (const auto& [text, scope] : scopes) {
        const QByteArray json = QByteArray(R"({"id":"11111111-0000-4000-8000-000000000001","import_scope":)") + text + "}";
        EXPECT_EQ(test::decode<NotionWatchedDatabase>(json.constData()).importScope, scope) << text;
    }
    for (const char* broken : {R"({"id":"11111111-0000-4000-8000-000000000001","import_scope":1})",
                               R"({"id":"11111111-0000-4000-8000-000000000001","status_map":[]})",
                               R"({"id":"11111111-0000-4000-8000-000000000001","status_map":{"Done":2}})",
                               R"({"id":"11111111-0000-4000-8000-000000000001","property_map":"x"})"})
        EXPECT_THROW(test::decode<NotionWatchedDatabase>(broken), JsonDecodeError) << broken;

    NotionWatchedDatabase full = bare;
    full.statusMap = {{u"Done"_s, u"done"_s}, {u"Doing"_s, u"in_progress"_s}};
    full.propertyMap.title = u"t"_s;
    full.lastSyncedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    full.importScope = NotionImportScope::all;
    test::expectRoundTrip(full);
    EXPECT_EQ(test::encode(NotionPropertyMap{}), QJsonObject{});
}

TEST(NotionRecords, InputAndPatchWriteOnlyWhatIsSet) {
    const NotionWatchInput input{.connectionId = connectionId, .databaseId = u"db-1"_s};
    EXPECT_EQ(test::keysOf(test::encode(input)),
              test::sortedKeys({u"action"_s, u"connection_id"_s, u"database_id"_s, u"import_scope"_s, u"property_map"_s, u"status_map"_s,
                                u"import_attachments"_s, u"write_back"_s, u"auto_sync"_s}));
    EXPECT_EQ(test::encode(input)[u"property_map"_s], QJsonObject{});
    EXPECT_EQ(test::encode(input)[u"action"_s], u"add-watched"_s);

    EXPECT_EQ(test::encode(NotionWatchPatch{}), QJsonObject{});
    EXPECT_EQ(test::encode(NotionWatchPatch{.targetProjectId = PatchField<QUuid>::clear()}),
              (QJsonObject{{u"target_project_id"_s, QJsonValue::Null}}));
    EXPECT_EQ(test::encode(NotionWatchPatch{.targetProjectId = PatchField<QUuid>::set(projectId),
                                            .personPropertyId = PatchField<QString>::clear(),
                                            .statusMap = QMap<QString, QString>{{u"Done"_s, u"done"_s}}}),
              (QJsonObject{{u"target_project_id"_s, uuidUpper(projectId)}, {u"person_property_id"_s, QJsonValue::Null},
                           {u"status_map"_s, QJsonObject{{u"Done"_s, u"done"_s}}}}));
}

TEST(NotionRecords, SyncSummary) {
    struct Case {
        qint64 created, updated;
        const char* text;
    };
    for (const Case& c : {Case{0, 0, "Nothing new to import"}, Case{1, 0, "Imported 1 task"}, Case{2, 0, "Imported 2 tasks"},
                          Case{0, 1, "Updated 1 task"}, Case{0, 3, "Updated 3 tasks"}, Case{1, 1, "Imported 1, updated 1"},
                          Case{5, 2, "Imported 5, updated 2"}, Case{-1, 0, "Nothing new to import"}, Case{1200, 0, "Imported 1200 tasks"}}) {
        EXPECT_EQ((NotionSyncOutcome{.scanned = 9, .created = c.created, .updated = c.updated, .skipped = 4}.summary()),
                  QString::fromUtf8(c.text));
    }
}

struct NotionTest : test::RepositoryHarness {
    NotionRepositoring& notion() { return *bundle.notion; }
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
};

TEST_F(NotionTest, BodiesNameTheirActionAndThePatchSitsBesideIt) {
    reply("{}");
    reply(R"({"databases":null})");
    reply("{}");
    reply("{}");
    reply("not json");
    reply("");
    EXPECT_TRUE(test::finish(notion().listConnections()).isEmpty());
    EXPECT_TRUE(test::finish(notion().listDatabases(connectionId)).isEmpty());
    EXPECT_TRUE(test::finish(notion().listDatabaseProperties(connectionId, u"a1b2-c3d4"_s)).isEmpty());
    EXPECT_TRUE(test::finish(notion().listWatched()).isEmpty());
    test::finish(notion().disconnect(connectionId));
    test::finish(notion().removeWatched(watchId));
    const QString conn = uuidUpper(connectionId);
    EXPECT_EQ(body(0), (QJsonObject{{u"action"_s, u"list-connections"_s}}));
    EXPECT_EQ(body(1), (QJsonObject{{u"action"_s, u"list-databases"_s}, {u"connection_id"_s, conn}}));
    EXPECT_EQ(body(2), (QJsonObject{{u"action"_s, u"list-database-properties"_s}, {u"connection_id"_s, conn},
                                    {u"database_id"_s, u"a1b2-c3d4"_s}}));
    EXPECT_EQ(body(4), (QJsonObject{{u"action"_s, u"disconnect"_s}, {u"connection_id"_s, conn}}));
    EXPECT_EQ(body(5), (QJsonObject{{u"action"_s, u"remove-watched"_s}, {u"id"_s, uuidUpper(watchId)}}));
    for (const QString& line : lines()) EXPECT_EQ(line, u"POST functions:notion"_s);

    rc.transport->clear();
    reply(R"({"watched":{"id":"11111111-0000-4000-8000-000000000001","auto_sync":true}})");
    EXPECT_TRUE(test::finish(notion().updateWatched(watchId, NotionWatchPatch{.autoSync = true})).autoSync);
    const QJsonObject autoSyncOnly{{u"action"_s, u"update-watched"_s}, {u"id"_s, uuidUpper(watchId)}, {u"auto_sync"_s, true}};
    EXPECT_EQ(body(0), autoSyncOnly);
    reply(R"({"watched":{"id":"11111111-0000-4000-8000-000000000001"}})");
    test::finish(notion().updateWatched(watchId, NotionWatchPatch{.targetProjectId = PatchField<QUuid>::clear()}));
    EXPECT_EQ(body(1), (QJsonObject{{u"action"_s, u"update-watched"_s}, {u"id"_s, uuidUpper(watchId)},
                                    {u"target_project_id"_s, QJsonValue::Null}}));
}

TEST_F(NotionTest, RepliesWithoutTheirRecordFailWhileOutcomesDefault) {
    reply(R"({"watched":null})");
    EXPECT_EQ(test::failureOf(notion().watch(NotionWatchInput{.connectionId = connectionId, .databaseId = u"db"_s})).kind(),
              AppError::Kind::decoding);
    reply("{}");
    EXPECT_EQ(test::failureOf(notion().updateWatched(watchId, {})).kind(), AppError::Kind::decoding);
    reply("{}");
    EXPECT_EQ(test::finish(notion().syncNow(watchId)), NotionSyncOutcome{});
    reply(R"({"outcome":{"created":3}})");
    EXPECT_EQ(test::finish(notion().syncNow(watchId)), (NotionSyncOutcome{.created = 3}));
    rc.transport->enqueue(503, R"({"error":"Notion is not connected on the local backend."})");
    EXPECT_EQ(test::failureOf(notion().listConnections()).userMessage(), u"Notion is not connected on the local backend."_s);
    EXPECT_EQ(body(0)[u"database_id"_s], u"db"_s);
    EXPECT_EQ(body(0)[u"action"_s], u"add-watched"_s);
}

}  // namespace
}  // namespace velmora
