// The task list's view model against the local backend: the snapshot before the first fetch,
// failed loads with and without rows on show, a realtime row folded in, and deletion of one
// occurrence of a repeating task.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/user_defaults.h"
#include "platform/task_sounds.h"
#include "platform/testing/recording_sound_players.h"
#include "repositories/task_repository.h"
#include "repositories_live/live_test_support.h"
#include "stores/snapshot_cache.h"
#include "tasks/task_list_view_model.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct TaskListLive : test::LiveRepositories {
    QTemporaryDir dir;
    SnapshotCache snapshots{dir.filePath(u"Snapshots"_s)};
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    testing::RecordingSoundPlayers players;
    TaskSounds sounds{&defaults, players.factory()};

    QUuid newTask(const QString& title, const QJsonObject& extra = {}) const {
        QJsonObject row{{u"project_id"_s, uuidUpper(project)}, {u"title"_s, title}};
        for (auto it = extra.begin(); it != extra.end(); ++it) row.insert(it.key(), it.value());
        const QJsonValue rows = test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s, row);
        return QUuid(rows.toArray().first()[u"id"_s].toString());
    }
    std::unique_ptr<TaskListViewModel> listOf(std::shared_ptr<TaskRepositoring> repository) {
        auto model = std::make_unique<TaskListViewModel>(std::move(repository), project);
        model->setSnapshotCache(&snapshots);
        model->setSounds(&sounds);
        return model;
    }
    QStringList titles(const TaskListViewModel& model) const {
        QStringList out;
        for (const TaskItem& task : model.tasks()) out.append(task.title);
        return out;
    }
};

TEST_F(TaskListLive, TheFirstOpenFetchesAndWritesTheSnapshotTheNextShowsItAtOnce) {
    newTask(u"Write the brief"_s, {{u"position"_s, 0}});
    newTask(u"Send the brief"_s, {{u"position"_s, 1}});
    auto first = listOf(owner.repos.task);
    const auto loading = test::start(first->load());
    ASSERT_TRUE(test::runUntil([&] { return first->isLoading() || loading->done; }));
    EXPECT_TRUE(first->isLoading() || !first->tasks().isEmpty());
    ASSERT_TRUE(test::runUntil([&] { return loading->done; }));
    EXPECT_FALSE(first->isLoading());
    EXPECT_EQ(titles(*first), (QStringList{u"Write the brief"_s, u"Send the brief"_s}));
    const QString file = QDir(snapshots.directory()).filePath(uuidUpper(project) + u"-tasks.json"_s);
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();

    // The same project again: the snapshot shows before the fetch has answered.
    newTask(u"Book the room"_s, {{u"position"_s, 2}});
    auto second = listOf(owner.repos.task);
    const auto again = test::start(second->load());
    ASSERT_TRUE(test::runUntil([&] { return !second->tasks().isEmpty(); }));
    if (!again->done) {
        EXPECT_FALSE(second->isLoading()) << "rows on show: no spinner";
        EXPECT_EQ(second->tasks().size(), 2);
    }
    ASSERT_TRUE(test::runUntil([&] { return again->done; }));
    EXPECT_EQ(second->tasks().size(), 3) << "the server's rows replace the snapshot";
}

TEST_F(TaskListLive, AFailedLoadSpeaksOnlyWhenNothingIsShown) {
    newTask(u"Write the brief"_s);
    // A client whose token the backend refuses.
    test::Person stranger = test::Person::signUp();
    auto token = std::make_shared<FixedAccessToken>();
    token->token = u"not-a-token"_s;
    stranger.client->setAccessTokenProvider(token);
    const Repositories refused = Repositories::on(*stranger.client);

    auto empty = listOf(refused.task);
    test::finish(empty->load());
    EXPECT_FALSE(empty->isLoading());
    ASSERT_TRUE(empty->errorMessage());
    EXPECT_FALSE(empty->errorMessage()->isEmpty());

    auto shown = listOf(owner.repos.task);
    test::finish(shown->load());  // writes the snapshot
    auto cached = listOf(refused.task);
    test::finish(cached->load());
    EXPECT_EQ(titles(*cached), QStringList{u"Write the brief"_s}) << "the snapshot stays";
    EXPECT_FALSE(cached->errorMessage());
    EXPECT_FALSE(cached->isLoading());
}

TEST_F(TaskListLive, ARealtimeRowKeepsTheAssigneesTheListKnew) {
    const QUuid id = newTask(u"Write the brief"_s);
    test::finish(owner.repos.task->addAssignee(id, {owner.id()}, owner.id()));
    auto list = listOf(owner.repos.task);
    test::finish(list->load());
    ASSERT_EQ(list->task(id)->assignees->size(), 1);
    const QJsonValue rows = test::rest(owner.user.accessToken, "PATCH", u"/rest/v1/tasks?id=eq."_s + uuidLower(id),
                                       QJsonObject{{u"title"_s, u"Write the longer brief"_s}});
    const RealtimeService::Change change = RealtimeService::makeChange(
        RealtimeService::Table::tasks, RealtimeService::Change::Kind::update, rows.toArray().first().toObject());
    EXPECT_TRUE(list->applyChange(change));
    EXPECT_EQ(list->task(id)->title, u"Write the longer brief"_s);
    EXPECT_EQ(list->task(id)->assignees->size(), 1);
}

TEST_F(TaskListLive, EditsReorderStatusAndDeletionReachTheBackend) {
    const QUuid first = newTask(u"Weekly review"_s, {{u"position"_s, 0}});
    const QUuid second = newTask(u"Weekly review (next)"_s, {{u"position"_s, 1}});
    auto list = listOf(owner.repos.task);
    test::finish(list->load());
    test::finish(list->setPriority(TaskPriority::high, first));
    test::finish(list->rename(u"  Weekly review, Monday "_s, first));
    EXPECT_FALSE(list->errorMessage());
    const TaskItem stored = test::finish(owner.repos.task->fetchTask(first));
    EXPECT_EQ(stored.priority, TaskPriority::high);
    EXPECT_EQ(stored.title, u"Weekly review, Monday"_s);
    EXPECT_EQ(list->task(first)->title, stored.title) << "the list holds the stored row";
    EXPECT_EQ(list->task(first)->priority, TaskPriority::high);

    test::finish(list->reorder(TaskStatus::todo, {1}, 0));
    EXPECT_EQ(test::finish(owner.repos.task->fetchTask(second)).position, std::optional<qint64>(0));

    test::finish(list->setStatus(TaskStatus::done, *list->task(first)));
    EXPECT_EQ(test::finish(owner.repos.task->fetchTask(first)).status, TaskStatus::done);
    EXPECT_EQ(players.played, QStringList{u"task-complete"_s});

    list->select(second);
    test::finish(list->deleteSelection());
    EXPECT_FALSE(list->errorMessage());
    EXPECT_EQ(titles(*list), QStringList{u"Weekly review, Monday"_s});
    test::finish(list->refresh());
    EXPECT_EQ(titles(*list), QStringList{u"Weekly review, Monday"_s}) << "gone on the backend too";
}

TEST_F(TaskListLive, QuickAddAppendsAChainInItsOrder) {
    auto list = listOf(owner.repos.task);
    test::finish(list->load());
    test::finish(list->quickAdd(u"  Write the brief > Send the brief"_s));
    EXPECT_FALSE(list->errorMessage());
    EXPECT_EQ(titles(*list), (QStringList{u"Write the brief"_s, u"Send the brief"_s}));
    test::finish(list->refresh());
    EXPECT_EQ(list->tasks().size(), 2) << "both are on the backend";
}

}  // namespace
}  // namespace velmora
