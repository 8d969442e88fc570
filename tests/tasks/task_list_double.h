#pragma once
// A task list as the views and the sheet see it: every call is recorded as one line; statuses
// and selections change the held tasks so views can follow them.
#include <QStringList>

#include <algorithm>

#include "foundation/uuid_text.h"
#include "tasks/task_list_source.h"

namespace velmora::test {

class TaskListDouble : public TaskListViewModeling {
public:
    QList<TaskItem> tasks;
    QSet<QUuid> selected;
    QStringList calls;

    QList<TaskStatusGroup> columns() const override { return groupByStatus(tasks); }
    const QSet<QUuid>& selection() const override { return selected; }
    void setSelection(const QSet<QUuid>& selection) override {
        if (selected == selection) return;
        selected = selection;
        emit selectionChanged();
    }
    void select(std::optional<QUuid> id) override { setSelection(id ? QSet<QUuid>{*id} : QSet<QUuid>{}); }
    std::optional<TaskItem> task(const QUuid& id) const override {
        for (const TaskItem& t : tasks)
            if (t.id == id) return t;
        return std::nullopt;
    }
    QCoro::Task<void> setStatus(TaskStatus status, TaskItem task) override {
        calls.append(QStringLiteral("setStatus %1 %2").arg(int(status)).arg(task.title));
        for (TaskItem& t : tasks)
            if (t.id == task.id) t.status = status;
        emit tasksChanged();
        co_return;
    }
    QCoro::Task<void> deleteTask(TaskItem task) override { return record(QStringLiteral("deleteTask ") + task.title); }
    QCoro::Task<void> setStatusForSelection(TaskStatus status) override {
        return record(QStringLiteral("setStatusForSelection %1").arg(int(status)));
    }
    QCoro::Task<void> deleteSelection() override { return record(QStringLiteral("deleteSelection")); }
    QCoro::Task<void> setStartDate(PatchField<QDateTime>, QUuid) override { return record(QStringLiteral("setStartDate")); }
    QCoro::Task<void> setPriority(TaskPriority, QUuid) override { return record(QStringLiteral("setPriority")); }
    QCoro::Task<void> setDeadline(PatchField<QDateTime>, QUuid) override { return record(QStringLiteral("setDeadline")); }
    QCoro::Task<void> setEstimate(std::optional<qint64>, QUuid) override { return record(QStringLiteral("setEstimate")); }
    QCoro::Task<void> rename(QString title, QUuid) override { return record(QStringLiteral("rename ") + title); }
    QCoro::Task<void> setDescription(std::optional<JSONValue>, QString, QUuid) override {
        return record(QStringLiteral("setDescription"));
    }
    QCoro::Task<void> moveToProject(QUuid, QUuid) override { return record(QStringLiteral("moveToProject")); }
    QCoro::Task<void> reorder(TaskStatus status, QSet<int> offsets, int destination) override {
        QList<int> sorted(offsets.cbegin(), offsets.cend());
        std::sort(sorted.begin(), sorted.end());
        QStringList texts;
        for (int offset : sorted) texts.append(QString::number(offset));
        return record(QStringLiteral("reorder %1 [%2] %3").arg(int(status)).arg(texts.join(u',')).arg(destination));
    }
    QCoro::Task<void> refresh() override { return record(QStringLiteral("refresh")); }
    void applyRichNote(QUuid, std::optional<JSONValue>) override { calls.append(QStringLiteral("applyRichNote")); }

protected:
    QCoro::Task<void> record(QString line) {
        calls.append(line);
        co_return;
    }
};

}  // namespace velmora::test
