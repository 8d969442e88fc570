#include <gtest/gtest.h>

#include "backend/realtime_client.h"
#include "repositories_live/live_test_support.h"
#include "shell/task_inspector.h"
#include "shell/task_presence.h"
#include "support/async_runner.h"
#include "sync/presence_tracker.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

// One person's window: their client, the inspector and the presence that follows it.
struct Window {
    explicit Window(test::Person& person, const QString& name)
        : person(person), tracker(*person.client),
          presence(tracker, inspector, [&person, name] { return std::optional(Viewer{person.id(), name, std::nullopt}); }) {
        person.client->realtime().setAuth(person.user.accessToken);
    }
    test::Person& person;
    PresenceTracker tracker;
    TaskInspector inspector;
    TaskPresence presence;
};

struct TaskPresenceLive : test::LiveRepositories {
    test::Person member;
    test::Person outsider;

    void SetUp() override {
        LiveRepositories::SetUp();
        member = test::Person::signUp();
        outsider = test::Person::signUp();
        test::addMember(owner, workspace, member);
    }
    TaskItem createdTask() {
        const QJsonValue rows = test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s,
                                           QJsonObject{{u"project_id"_s, project.toString(QUuid::WithoutBraces)},
                                                       {u"title"_s, u"Looked at together"_s}});
        TaskItem task;
        task.id = QUuid(rows.toArray().first().toObject().value("id"_L1).toString());
        task.projectId = project;
        return task;
    }
    static bool sees(const Window& window, const test::Person& other) {
        for (const Viewer& viewer : window.tracker.others())
            if (viewer.userId == other.id()) return true;
        return false;
    }
};

TEST_F(TaskPresenceLive, TwoPeopleOnATaskSeeEachOtherAndAStrangerSeesNobody) {
    const TaskItem task = createdTask();
    Window ann(owner, u"Ann"_s);
    Window bob(member, u"Bob"_s);
    Window eve(outsider, u"Eve"_s);
    ann.inspector.open(task, nullptr, TaskDetailPresentation::dialog());
    bob.inspector.open(task, nullptr, TaskDetailPresentation::dialog());
    eve.inspector.open(task, nullptr, TaskDetailPresentation::dialog());

    ASSERT_TRUE(test::runUntil([&] { return sees(ann, member) && sees(bob, owner); }, std::chrono::seconds(15)));
    EXPECT_EQ(bob.tracker.others().first().fullName, u"Ann"_s);
    EXPECT_FALSE(sees(ann, outsider));
    EXPECT_TRUE(eve.tracker.others().isEmpty());

    // Bob moves on to another task: Ann no longer sees him on this one.
    const TaskItem other = createdTask();
    bob.inspector.open(other, nullptr, TaskDetailPresentation::dialog());
    // Leaving the first task and joining the second are two steps: wait for both.
    ASSERT_TRUE(test::runUntil(
        [&] { return !sees(ann, member) && bob.tracker.currentKey() == PresenceTracker::taskKey(other.id); },
        std::chrono::seconds(15)));
}

}  // namespace
}  // namespace velmora
