// A table's audience (who may see its changed rows, for all subscribers at once) against the
// table's own row rules, on a cluster of the test's own with the whole schema.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cluster.h"
#include "database.h"
#include "migrations.h"

namespace velmora::test {
namespace {

using devserver::Database;
using devserver::RequestRole;
using devserver::SqlParam;

QString id(int kind, int n) { return QStringLiteral("%1-0000-4000-8000-%2").arg(kind, 8, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0')); }
QString user(int n) { return id(1, n); }
QString task(int n) { return id(5, n); }

class RealtimeAudience : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new QTemporaryDir;
        cluster_ = new devserver::Cluster(data_->path());
        cluster_->start();
        db_ = new Database;
        db_->open(cluster_->conninfo());
        devserver::applyMigrations(*db_, QStringLiteral(VELMORA_DEVSERVER_SCHEMA_DIR));
    }
    static void TearDownTestSuite() {
        delete db_;
        cluster_->stop();
        delete cluster_;
        delete data_;
    }
    static QTemporaryDir* data_;
    static devserver::Cluster* cluster_;
    static Database* db_;
};

QTemporaryDir* RealtimeAudience::data_ = nullptr;
devserver::Cluster* RealtimeAudience::cluster_ = nullptr;
Database* RealtimeAudience::db_ = nullptr;

TEST_F(RealtimeAudience, TasksGoToExactlyTheCallersTheTaskRulesLetReadThem) {
    Database& db = *db_;
    // Users 0–9; workspace 1 restricts its tasks, workspace 2 shows them to every member.
    //   0 owns both; 1 admin, 2 pm, 3 creates task 1, 4 assigned to task 2, 5 watches task 2, 6 a
    //   plain member of workspace 1; 7 a member of workspace 2 only; 8 assigned to task 1 without
    //   being a member; 9 belongs to nothing.
    db.execScript(QStringLiteral(R"(
insert into auth.users (id, email)
select ('00000001-0000-4000-8000-' || lpad(g::text, 12, '0'))::uuid, 'audience-' || g || '@example.test'
from generate_series(0, 9) g;
insert into public.workspaces (id, name, owner_id, task_visibility) values
  ('00000002-0000-4000-8000-000000000001', 'Restricted', '00000001-0000-4000-8000-000000000000', 'restricted'),
  ('00000002-0000-4000-8000-000000000002', 'Open', '00000001-0000-4000-8000-000000000000', 'open');
insert into public.workspace_members (workspace_id, user_id, role)
select '00000002-0000-4000-8000-000000000001', ('00000001-0000-4000-8000-' || lpad(m.n::text, 12, '0'))::uuid, m.role
from (values (1, 'admin'), (2, 'pm'), (3, 'member'), (4, 'member'), (5, 'member'), (6, 'member')) m(n, role)
on conflict do nothing;
insert into public.workspace_members (workspace_id, user_id, role)
values ('00000002-0000-4000-8000-000000000002', '00000001-0000-4000-8000-000000000007', 'member')
on conflict do nothing;
insert into public.projects (id, workspace_id, name) values
  ('00000003-0000-4000-8000-000000000001', '00000002-0000-4000-8000-000000000001', 'Restricted'),
  ('00000003-0000-4000-8000-000000000002', '00000002-0000-4000-8000-000000000002', 'Open');
insert into public.tasks (id, project_id, title, created_by) values
  ('00000005-0000-4000-8000-000000000001', '00000003-0000-4000-8000-000000000001', 'By 3', '00000001-0000-4000-8000-000000000003'),
  ('00000005-0000-4000-8000-000000000002', '00000003-0000-4000-8000-000000000001', 'Assigned', null),
  ('00000005-0000-4000-8000-000000000003', '00000003-0000-4000-8000-000000000001', 'By 0', '00000001-0000-4000-8000-000000000000'),
  ('00000005-0000-4000-8000-000000000004', '00000003-0000-4000-8000-000000000002', 'Open', null);
insert into public.task_assignees (task_id, user_id) values
  ('00000005-0000-4000-8000-000000000002', '00000001-0000-4000-8000-000000000004'),
  ('00000005-0000-4000-8000-000000000001', '00000001-0000-4000-8000-000000000008');
insert into public.task_watchers (task_id, user_id) values
  ('00000005-0000-4000-8000-000000000002', '00000001-0000-4000-8000-000000000005');
)"));

    // A batch as the realtime service has it: the four tasks changed, a task deleted (not the
    // audience's to decide), a row of another table, and a task that is gone.
    QJsonArray changes;
    for (int t = 1; t <= 4; ++t)
        changes.append(QJsonObject{{"type", t == 4 ? "INSERT" : "UPDATE"}, {"schema", "public"}, {"table", "tasks"},
                                   {"record", QJsonObject{{"id", task(t)}}}});
    changes.append(QJsonObject{{"type", "DELETE"}, {"schema", "public"}, {"table", "tasks"},
                               {"old_record", QJsonObject{{"id", task(3)}}}});
    changes.append(QJsonObject{{"type", "INSERT"}, {"schema", "public"}, {"table", "notes"},
                               {"record", QJsonObject{{"id", 7}}}});
    changes.append(QJsonObject{{"type", "UPDATE"}, {"schema", "public"}, {"table", "tasks"},
                               {"record", QJsonObject{{"id", task(99)}}}});
    QJsonArray callers;
    for (int u = 0; u <= 9; ++u) callers.append(QJsonObject{{"i", u}, {"uid", user(u)}});
    const auto decided = db.exec(QStringLiteral("select identity, change from realtime.task_audience($1::jsonb, $2::jsonb)"),
                                 {QJsonDocument(changes).toJson(), QJsonDocument(callers).toJson()});
    QSet<QPair<int, int>> audience;
    for (int i = 0; i < decided.rowCount(); ++i)
        audience.insert({decided.text(i, 0).toInt(), decided.text(i, 1).toInt() + 1});

    // What each user reads of the four tasks under the task rules, as a request would.
    const QByteArray all = "{" + QStringList{task(1), task(2), task(3), task(4)}.join(',').toLatin1() + "}";
    QSet<QPair<int, int>> rules;
    for (int u = 0; u <= 9; ++u) {
        const auto read = db.transactionAs(RequestRole{QStringLiteral("authenticated"), {{"sub", user(u)}}}, [&] {
            return db.exec(QStringLiteral("select id::text from public.tasks where id = any($1::uuid[])"), {SqlParam(all)});
        });
        for (int r = 0; r < read.rowCount(); ++r) rules.insert({u, read.text(r, 0).mid(24).toInt()});
    }
    EXPECT_EQ(audience, rules);
    // The table spelt out, so that both cannot be wrong the same way.
    const QSet<QPair<int, int>> expected{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2}, {1, 3}, {2, 1},
                                         {2, 2}, {2, 3}, {3, 1}, {4, 2}, {5, 2}, {7, 4}};
    EXPECT_EQ(audience, expected);
}

TEST_F(RealtimeAudience, AnAudienceWhoseRulesChangedIsNoLongerUsed) {
    Database& db = *db_;
    const auto current = [&] {
        return db.exec(QStringLiteral("select coalesce(realtime.current_audience('public.tasks'), '')")).text(0, 0);
    };
    ASSERT_EQ(current(), QStringLiteral("realtime.task_audience"));
    // Every registered audience still fits its table as the migrations leave it.
    EXPECT_EQ(db.exec(QStringLiteral("select count(*) from realtime.audiences "
                                     "where realtime.current_audience(to_regclass(table_name)) is null"))
                  .text(0, 0),
              QStringLiteral("0"));

    const QStringList changes{
        QStringLiteral("alter policy tasks_select on public.tasks using (true)"),
        QStringLiteral("create or replace function public.my_project_ids() returns setof uuid language plpgsql "
                       "stable security definer set search_path = public, pg_temp as $$ begin return; end $$"),
        QStringLiteral("revoke select on public.tasks from authenticated"),
        QStringLiteral("alter table public.tasks disable row level security"),
    };
    for (const QString& change : changes) {
        SCOPED_TRACE(change.toStdString());
        db.execScript(QStringLiteral("begin"));
        db.execScript(change);
        EXPECT_EQ(current(), QString());
        db.execScript(QStringLiteral("rollback"));
    }
    EXPECT_EQ(current(), QStringLiteral("realtime.task_audience"));
}

}  // namespace
}  // namespace velmora::test
