#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "repositories/repositories.h"
#include "shell/task_inspector.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"
#include "window_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using test::uuidN;

TaskItem taskN(int n, int project = 1) {
    TaskItem task;
    task.id = uuidN(n);
    task.projectId = uuidN(500 + project);
    task.title = u"Task %1"_s.arg(n);
    return task;
}

// The inspector fetches through the current repositories, here on the recording transport.
struct TaskInspectorTest : ::testing::Test {
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    SupabaseClient client{BackendConfig{QUrl(u"http://127.0.0.1:9"_s), u"anon"_s}, transport};
    TaskInspector inspector;

    TaskInspectorTest() {
        Repositories::setCurrent(Repositories::on(client));
        // The lists the inspector builds load their project; unanswered, they keep the task shown.
        transport->setFallback({503, {}, R"({"message":"unavailable"})"});
    }
    ~TaskInspectorTest() override { Repositories::resetCurrent(); }

    // The next fetch by id finds this task (its assignees come back empty).
    void answer(const TaskItem& task) {
        const QJsonObject row{{u"id"_s, task.id.toString(QUuid::WithoutBraces)},
                              {u"project_id"_s, task.projectId.toString(QUuid::WithoutBraces)},
                              {u"title"_s, task.title}};
        transport->enqueue(200, QJsonDocument(row).toJson(QJsonDocument::Compact));
        transport->enqueue(200, "[]");
    }
    int taskReads() const {
        int reads = 0;
        for (const HttpRequest& request : transport->requests())
            reads += request.url.path().endsWith(u"/rest/v1/tasks"_s) && request.url.query().contains(u"project_id=eq."_s);
        return reads;
    }
    void answerNotFound() { transport->enqueue(406, R"({"code":"PGRST116","message":"no rows"})"); }
    // The id of the task on show: fetched copies carry the backend's defaults, not the test's.
    std::optional<QUuid> shown() const { return inspector.task() ? std::optional(inspector.task()->id) : std::nullopt; }
    void linkTo(const TaskItem& task) {
        answer(task);
        inspector.openLinked(task.id);
        test::drain();
    }
};

TEST_F(TaskInspectorTest, ObserversSeePresentationThenListThenTask) {
    QStringList order;
    QObject::connect(&inspector, &TaskInspector::presentationChanged, [&] { order << u"presentation"_s; });
    QObject::connect(&inspector, &TaskInspector::backingVMChanged, [&] { order << u"backingVM"_s; });
    QObject::connect(&inspector, &TaskInspector::taskChanged, [&] { order << u"task"_s; });
    inspector.open(taskN(1), nullptr, TaskDetailPresentation::anchored(uuidN(9)));
    EXPECT_EQ(order, (QStringList{u"presentation"_s, u"backingVM"_s, u"task"_s}));

    // An equal task and presentation are stored silently; the list model always notifies.
    order.clear();
    inspector.open(taskN(1), inspector.backingVM(), TaskDetailPresentation::anchored(uuidN(9)));
    EXPECT_EQ(order, QStringList{u"backingVM"_s});
    EXPECT_TRUE(inspector.isOpen());
}

TEST_F(TaskInspectorTest, AGivenListIsKeptOnlyWhenItListsTheTaskById) {
    TaskListViewModel list(Repositories::current().task, uuidN(501));
    TaskItem older = taskN(1);
    older.title = u"An older title"_s;
    list.setTasks({older, taskN(2)});
    list.setSelection({uuidN(2)});
    inspector.open(taskN(1), &list, TaskDetailPresentation::dialog());
    EXPECT_EQ(inspector.backingVM(), &list);
    EXPECT_EQ(list.selection(), QSet<QUuid>{uuidN(1)});
    EXPECT_EQ(taskReads(), 0);

    // A list without the task is dropped for a fresh one of the task's project, loading.
    inspector.open(taskN(3, 7), &list, TaskDetailPresentation::dialog());
    TaskListViewModel* fresh = inspector.backingVM();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, &list);
    EXPECT_EQ(fresh->projectId(), uuidN(507));
    EXPECT_EQ(fresh->workspaceId(), std::nullopt);
    EXPECT_EQ(fresh->tasks(), QList<TaskItem>{taskN(3, 7)});
    EXPECT_EQ(fresh->selection(), QSet<QUuid>{uuidN(3)});
    test::drain();
    EXPECT_GE(taskReads(), 1) << "the fresh list loads";
}

TEST_F(TaskInspectorTest, OpenTaskFetchesAndStartsAFreshTrail) {
    linkTo(taskN(1));  // while closed: opens, nothing pushed
    EXPECT_EQ(shown(), uuidN(1));
    EXPECT_TRUE(inspector.trail().isEmpty());
    linkTo(taskN(2));
    ASSERT_EQ(inspector.trail().size(), 1);

    answer(taskN(3));
    inspector.openTask(uuidN(3));
    test::drain();
    EXPECT_EQ(shown(), uuidN(3));
    EXPECT_TRUE(inspector.trail().isEmpty());
    ASSERT_FALSE(transport->requests().isEmpty());
    const bool fetched = std::any_of(transport->requests().cbegin(), transport->requests().cend(), [](const HttpRequest& r) {
        return r.url.toString().contains(u"id=eq."_s + uuidN(3).toString(QUuid::WithoutBraces));
    });
    EXPECT_TRUE(fetched);

    // A task that cannot be fetched changes nothing.
    answerNotFound();
    inspector.openTask(uuidN(4));
    test::drain();
    EXPECT_EQ(shown(), uuidN(3));
}

TEST_F(TaskInspectorTest, FollowingLinksAndGoingBackRetracesTheSteps) {
    TaskListViewModel list(Repositories::current().task, uuidN(501));
    list.setTasks({taskN(1)});
    inspector.open(taskN(1), &list, TaskDetailPresentation::anchored(uuidN(9)));

    // A failed fetch pushes nothing and keeps the task on show.
    answerNotFound();
    inspector.openLinked(uuidN(2));
    test::drain();
    EXPECT_TRUE(inspector.trail().isEmpty());
    EXPECT_EQ(shown(), uuidN(1));

    QList<TaskListViewModel*> lists{&list};
    for (int n : {2, 3, 4}) {
        linkTo(taskN(n));
        EXPECT_EQ(shown(), uuidN(n));
        EXPECT_EQ(inspector.presentation(), TaskDetailPresentation::dialog());
        lists << inspector.backingVM();
    }
    ASSERT_EQ(inspector.trail().size(), 3);
    EXPECT_EQ(inspector.trail().first().presentation, TaskDetailPresentation::anchored(uuidN(9)));

    struct Expected {
        int task;
        TaskDetailPresentation presentation;
        TaskListViewModel* list;
    };
    const QList<Expected> back{{3, TaskDetailPresentation::dialog(), lists[2]},
                               {2, TaskDetailPresentation::dialog(), lists[1]},
                               {1, TaskDetailPresentation::anchored(uuidN(9)), lists[0]}};
    for (const Expected& e : back) {
        inspector.back();
        test::drain();
        EXPECT_EQ(shown(), uuidN(e.task));
        EXPECT_EQ(inspector.presentation(), e.presentation);
        EXPECT_EQ(inspector.backingVM(), e.list);
        EXPECT_EQ(inspector.backingVM()->selection(), QSet<QUuid>{uuidN(e.task)});
    }
    EXPECT_TRUE(inspector.trail().isEmpty());

    // Back on an empty trail still signals the trail, and shows nothing else.
    int trail = 0, task = 0, backing = 0;
    QObject::connect(&inspector, &TaskInspector::trailChanged, [&] { ++trail; });
    QObject::connect(&inspector, &TaskInspector::taskChanged, [&] { ++task; });
    QObject::connect(&inspector, &TaskInspector::backingVMChanged, [&] { ++backing; });
    inspector.back();
    EXPECT_EQ(trail, 1);
    EXPECT_EQ(task, 0);
    EXPECT_EQ(backing, 0);
    EXPECT_EQ(shown(), uuidN(1));
}

TEST_F(TaskInspectorTest, TheStepIsTheOneTakenAtTheCall) {
    inspector.open(taskN(1), nullptr, TaskDetailPresentation::dialog());
    answer(taskN(2));
    inspector.openLinked(uuidN(2));
    // Whatever is shown before the fetch answers, the trail gets what was on show at the call.
    inspector.present(taskN(5), nullptr, TaskDetailPresentation::dialog());
    test::drain();
    ASSERT_EQ(inspector.trail().size(), 1);
    EXPECT_EQ(inspector.trail().first().task, taskN(1));

    // Opening from any screen empties the trail.
    inspector.open(taskN(6), nullptr, TaskDetailPresentation::dialog());
    EXPECT_TRUE(inspector.trail().isEmpty());
}

TEST_F(TaskInspectorTest, CloseResetsAndRunsOnCloseEveryTime) {
    int closes = 0;
    int onCloseSet = 0;
    QObject::connect(&inspector, &TaskInspector::onCloseChanged, [&] { ++onCloseSet; });
    inspector.setOnClose([&closes]() -> QCoro::Task<void> {
        ++closes;
        co_return;
    });
    EXPECT_EQ(onCloseSet, 1);
    inspector.open(taskN(1), nullptr, TaskDetailPresentation::anchored(uuidN(9)));
    linkTo(taskN(2));
    TaskListViewModel* list = inspector.backingVM();

    inspector.close();
    EXPECT_EQ(closes, 0);  // runs after close has returned
    test::drain();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(inspector.isOpen());
    EXPECT_TRUE(inspector.trail().isEmpty());
    EXPECT_EQ(inspector.presentation(), TaskDetailPresentation::dialog());
    EXPECT_EQ(inspector.backingVM(), list);
    EXPECT_TRUE(inspector.onClose());

    // Closing a closed inspector runs it again.
    inspector.close();
    test::drain();
    EXPECT_EQ(closes, 2);
}

}  // namespace
}  // namespace velmora
