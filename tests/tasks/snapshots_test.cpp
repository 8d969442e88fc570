// The board and both GitHub blocks drawn in both appearances; with VELMORA_SNAPSHOT_DIR set the
// images are written there for a person to look at.
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "foundation/uuid_text.h"
#include "repositories/repository_test_support.h"
#include "tasks/dependency_marks_loader.h"
#include "tasks/status_board.h"
#include "tasks/task_github_issue_section.h"
#include "tasks/task_pull_requests_section.h"
#include "tasks/task_status_menu.h"
#include "ui/palette.h"
#include "ui/testing/snapshot.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct Snapshots : test::RepositoryHarness {
    static QList<TaskItem> launchTasks() {
        const QUuid project = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
        const QList<std::tuple<QString, TaskStatus, TaskPriority, int>> rows{
            {u"Draft the launch announcement"_s, TaskStatus::todo, TaskPriority::high, 3},
            {u"Book the photographer for the product shots"_s, TaskStatus::todo, TaskPriority::medium, -2},
            {u"Review pricing page copy with the legal team before it goes live"_s, TaskStatus::todo, TaskPriority::low, 0},
            {u"Set up the press kit"_s, TaskStatus::inProgress, TaskPriority::high, 6},
            {u"Record the demo video"_s, TaskStatus::inProgress, TaskPriority::medium, 0},
            {u"Final QA pass on the onboarding flow"_s, TaskStatus::review, TaskPriority::high, 1},
            {u"Pick the launch date"_s, TaskStatus::done, TaskPriority::medium, 0},
            {u"Write the launch brief"_s, TaskStatus::done, TaskPriority::low, -5},
        };
        QList<TaskItem> tasks;
        int n = 1;
        for (const auto& [title, status, priority, days] : rows) {
            TaskItem t;
            t.id = QUuid::fromString(u"{00000000-0000-4000-8000-%1}"_s.arg(n++, 12, 10, QChar(u'0')));
            t.projectId = project;
            t.title = title;
            t.status = status;
            t.priority = priority;
            if (days) t.deadline = QDateTime::currentDateTimeUtc().addDays(days);
            tasks.append(t);
        }
        return tasks;
    }
};

TEST_F(Snapshots, BoardInBothAppearances) {
    const QList<TaskItem> tasks = launchTasks();
    const QList<TaskStatusGroup> groups = groupByStatus(tasks);
    StatusBoard board(nullptr, bundle.taskDetail);
    board.setProjects({{tasks[0].projectId, u"Product launch"_s}}, {{tasks[0].projectId, u"#3B6FFF"_s}});
    board.setGroups(groups);
    board.setSelectedId(tasks[3].id);
    // The links a load brings: the QA pass waits on the demo video; the photographer waited on
    // the launch date, which is done.
    const auto side = [](const TaskItem& t) {
        return u"{\"id\":\""_s + uuidUpper(t.id) + u"\",\"title\":\""_s + t.title + u"\",\"status\":\""_s +
               QString(rawValue(t.status)) + u"\"}"_s;
    };
    const auto link = [&](int n, const TaskItem& waiting, const TaskItem& blocker) {
        return u"{\"id\":\"cccccccc-0000-4000-8000-00000000000%1\",\"task_id\":\""_s.arg(n) + uuidUpper(waiting.id) +
               u"\",\"blocked_by_task_id\":\""_s + uuidUpper(blocker.id) + u"\",\"blocked_by\":"_s + side(blocker) +
               u",\"dependent\":"_s + side(waiting) + u"}"_s;
    };
    const QString rows = u"["_s + link(1, tasks[5], tasks[4]) + u","_s + link(2, tasks[1], tasks[6]) + u"]"_s;
    rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}}, rows.toUtf8()});
    board.marksLoader().setActive(true);
    test::drain();
    EXPECT_TRUE(board.marks().value(tasks[1].id).ready);
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = renderSnapshot(board, {.size = {1240, 560}, .scale = 1, .scheme = scheme});
        EXPECT_FALSE(image.isNull());
        saveSnapshot(image, scheme == ColorScheme::dark ? u"26-board-dark"_s : u"26-board-light"_s);
    }
}

TEST_F(Snapshots, GitHubSectionsInBothAppearances) {
    const QUuid task = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
    QWidget sheet;
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(20, 16, 20, 16);
    reply(R"([{"id":"eeeeeeee-0000-4000-8000-00000000000a","repo_full_name":"acme/launch-site","issue_number":128,"issue_url":"https://github.com/acme/launch-site/issues/128","issue_title":"Pricing page shows the old plans","issue_state":"open"}])");
    auto* issue = new TaskGitHubIssueSection(task, &sheet, bundle.github);
    reply(R"([{"id":"eeeeeeee-0000-4000-8000-00000000000b","repo_full_name":"acme/launch-site","pr_number":131,"pr_url":"https://github.com/acme/launch-site/pull/131","pr_title":"Update pricing plans","pr_state":"open","checks_status":"success"},
              {"id":"eeeeeeee-0000-4000-8000-00000000000c","repo_full_name":"acme/launch-site","pr_number":127,"pr_url":"https://github.com/acme/launch-site/pull/127","pr_title":"Press kit download","pr_state":"merged"},
              {"id":"eeeeeeee-0000-4000-8000-00000000000d","repo_full_name":"acme/app","pr_number":88,"pr_url":"https://github.com/acme/app/pull/88","pr_state":"open","is_draft":true,"checks_status":"pending"}])");
    auto* prs = new TaskPullRequestsSection(task, &sheet, bundle.github);
    layout->addWidget(issue);
    layout->addWidget(prs);
    reply("[]");
    auto* emptyIssue = new TaskGitHubIssueSection(task, &sheet, bundle.github);
    reply("[]");
    auto* emptyPrs = new TaskPullRequestsSection(task, &sheet, bundle.github);
    layout->addWidget(emptyIssue);
    layout->addWidget(emptyPrs);
    layout->addStretch(1);
    sheet.resize(720, 420);
    sheet.show();
    test::drain();
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QImage image = renderSnapshot(sheet, {.size = {720, 420}, .scale = 1, .scheme = scheme});
        EXPECT_FALSE(image.isNull());
        saveSnapshot(image, scheme == ColorScheme::dark ? u"26-github-sections-dark"_s : u"26-github-sections-light"_s);
    }
}

}  // namespace
}  // namespace velmora
