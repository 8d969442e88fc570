// The private cluster and the migration runner, on a cluster of the test's own.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cluster.h"
#include "database.h"
#include "migrations.h"

namespace velmora::test {
namespace {

using devserver::Cluster;
using devserver::Database;

void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(ClusterMigrations, EachMigrationAppliesOnceInNameOrderAndAFailureLeavesNoTrace) {
    QTemporaryDir data, schema;
    ASSERT_TRUE(data.isValid() && schema.isValid());
    writeFile(schema.filePath("010_b.sql"), "INSERT INTO public.log VALUES ('b');");
    writeFile(schema.filePath("005_a.sql"), "CREATE ROLE authenticated NOLOGIN; CREATE TABLE public.log (v text); INSERT INTO public.log VALUES ('a');");

    Cluster cluster(data.path());
    cluster.start();
    Database db;
    db.open(cluster.conninfo());
    EXPECT_EQ(devserver::applyMigrations(db, schema.path()), (QStringList{"005_a.sql", "010_b.sql"}));
    EXPECT_EQ(devserver::applyMigrations(db, schema.path()), QStringList{});

    // A failing script is rolled back whole and not recorded; the next start tries it again.
    writeFile(schema.filePath("020_bad.sql"), "INSERT INTO public.log VALUES ('c'); SELECT no_such_function();");
    EXPECT_THROW(devserver::applyMigrations(db, schema.path()), std::runtime_error);
    writeFile(schema.filePath("020_bad.sql"), "INSERT INTO public.log VALUES ('c');");
    EXPECT_EQ(devserver::applyMigrations(db, schema.path()), QStringList{"020_bad.sql"});
    const auto rows = db.exec("SELECT string_agg(v, ',' ORDER BY v) FROM public.log");
    EXPECT_EQ(rows.text(0, 0), "a,b,c");

    // Parameters are bound, never spliced; a request role sees its claims.
    const auto echoed = db.exec("SELECT $1::text", {devserver::SqlParam(QByteArray("'; DROP TABLE public.log; --"))});
    EXPECT_EQ(echoed.text(0, 0), "'; DROP TABLE public.log; --");
    const auto claims = db.transactionAs({"authenticated", QJsonObject{{"sub", "u-1"}}}, [](Database& d) {
        return d.exec("SELECT current_user, current_setting('request.jwt.claims', true)::json->>'sub'");
    });
    EXPECT_EQ(claims.text(0, 0), "authenticated");
    EXPECT_EQ(claims.text(0, 1), "u-1");
    EXPECT_THROW(db.transactionAs({"postgres", {}}, [](Database&) {}), devserver::SqlError);
    EXPECT_EQ(db.exec("SELECT current_user").text(0, 0), "postgres");

    cluster.stop();
}

TEST(ClusterMigrations, WipeRefusesFoldersThatAreNotALocalBackend) {
    QTemporaryDir home;
    writeFile(home.filePath("notes.txt"), "keep me");
    EXPECT_THROW(Cluster::wipe(home.path()), std::runtime_error);
    EXPECT_TRUE(QFile::exists(home.filePath("notes.txt")));

    QTemporaryDir backend;
    writeFile(backend.filePath("config.json"), "{}");
    Cluster::wipe(backend.path());
    EXPECT_FALSE(QDir(backend.path()).exists());
}

}  // namespace
}  // namespace velmora::test
