// A bulk-edit sentence, read against the fixed roster at the fixed moment with a current
// project and user. Member and project hits lie inside the folded sentence, in sentence order,
// never overlapping, each member or project at most once; a command describes itself and
// selects from a small task list without failing.
#include <QSet>

#include "capture/bulk_command_parser.h"
#include "capture/text_forms.h"
#include "capture_roster.h"
#include "models/task_item.h"

using namespace velmora;
using namespace velmora::BulkCommandParser;

namespace {

template <class Hit>
void checkHits(const QList<Hit>& hits, const QString& folded, const char* what) {
    QSet<QUuid> seen;
    for (qsizetype i = 0; i < hits.size(); ++i) {
        const TextRange& range = hits[i].range;
        fuzz::check(fuzz::insideText(range.start, range.end, folded.size()), what,
                    QStringLiteral("%1..%2 of %3").arg(range.start).arg(range.end).arg(folded.size()));
        if (i > 0) fuzz::check(hits[i - 1].range.end <= range.start, "hits come in order without overlapping");
        const QUuid id = [&] {
            if constexpr (requires { hits[i].userId; }) return hits[i].userId;
            else return hits[i].id;
        }();
        fuzz::check(!seen.contains(id), "each member or project at most once");
        seen.insert(id);
    }
}

QList<TaskItem> someTasks() {
    QList<TaskItem> tasks;
    for (int i = 0; i < 4; ++i) {
        TaskItem task;
        task.id = fuzz::rosterId(150 + i);
        task.projectId = fuzz::taskRoster().projects[i % 2].id;
        task.title = QStringLiteral("Task %1").arg(i);
        task.priority = std::array{TaskPriority::low, TaskPriority::medium, TaskPriority::high, TaskPriority::high}[i];
        task.status = i == 3 ? TaskStatus::done : TaskStatus::todo;
        if (i % 2) task.deadline = fuzz::fixedNow().addDays(i - 2);
        task.assignees = QList<TaskAssignee>{{.id = fuzz::rosterId(160 + i), .taskId = task.id, .userId = fuzz::rosterId(i + 1)}};
        tasks.append(task);
    }
    return tasks;
}

}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    const QString text = QString::fromUtf8(bytes);
    const ParseOptions& roster = fuzz::taskRoster();
    const BulkParseContext context{.members = roster.members,
                                   .projects = roster.projects,
                                   .currentProjectId = roster.projects[0].id,
                                   .currentUserId = roster.members[0].userId,
                                   .now = roster.now};

    const QString folded = foldedForm(text);
    checkHits(memberHits(folded, roster.members), folded, "a member lies inside the folded sentence");
    checkHits(projectHits(folded, roster.projects), folded, "a project lies inside the folded sentence");
    timing(folded);
    priorityFilter(text);
    relativeShift(text);

    const auto command = parse(text, context);
    if (!command) return;
    BulkAction::shortDescription(command->action);
    BulkSelector::shortDescription(command->selector);
    static const QList<TaskItem> tasks = someTasks();
    BulkSelector::matching(tasks, command->selector, roster.now);
}
