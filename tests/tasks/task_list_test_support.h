#pragma once
// Tasks of one project for the task list's tests: ids by number, titles "Task N".
#include <QString>
#include <QUuid>

#include "models/task_item.h"

namespace velmora::test {

inline QUuid listIdOf(int n) {
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QChar(u'0')));
}
inline const QUuid listProject = listIdOf(900);

inline TaskItem listTaskOf(int n, TaskStatus status = TaskStatus::todo) {
    TaskItem task;
    task.id = listIdOf(n);
    task.projectId = listProject;
    task.title = QStringLiteral("Task %1").arg(n);
    task.status = status;
    return task;
}

}  // namespace velmora::test
