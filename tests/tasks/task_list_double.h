#pragma once
// A task list as the board and the task sheet see it: holds rows, applies each edit to them at
// once and records every call, in order, as a short text ("setPriority high", ...).
#include <QStringList>

#include <algorithm>

#include "tasks/task_list_source.h"

namespace velmora::test {
using namespace Qt::StringLiterals;

class TaskListDouble : public TaskListViewModeling {
public:
    QList<TaskItem> rows;
    QSet<QUuid> selected;
    QList<std::pair<TaskStatus, QUuid>> writes;  // status writes
    QStringList calls;                            // every other operation
    QList<TaskRichNote> richNotes;

    QList<TaskStatusGroup> columns() const override { return groupByStatus(rows); }
    const QSet<QUuid>& selection() const override { return selected; }
    void setSelection(const QSet<QUuid>& selection) override {
        if (selected == selection) return;
        selected = selection;
        emit selectionChanged();
    }
    void select(std::optional<QUuid> id) override {
        selected = id ? QSet<QUuid>{*id} : QSet<QUuid>{};
        emit selectionChanged();
    }
    QList<TaskItem> selectedTasks() const override {
        QList<TaskItem> out;
        for (const TaskItem& t : rows)
            if (selected.contains(t.id)) out.append(t);
        return out;
    }
    bool applyChange(const RealtimeService::Change& change) override {
        calls << u"applyChange"_s;
        const bool changed = RealtimeService::apply(change, rows, [](const TaskItem&) { return true; });
        emit tasksChanged();
        return changed;
    }
    std::optional<TaskItem> task(const QUuid& id) const override {
        for (const TaskItem& t : rows)
            if (t.id == id) return t;
        return std::nullopt;
    }
    const QList<TaskItem>& tasks() const override { return rows; }
    QCoro::Task<void> setStatus(TaskStatus status, TaskItem task) override {
        writes.append({status, task.id});
        edit(task.id, [&](TaskItem& t) { t.status = status; });
        co_return;
    }
    QCoro::Task<void> deleteTask(TaskItem task) override {
        calls << u"deleteTask"_s;
        rows.removeIf([&](const TaskItem& t) { return t.id == task.id; });
        emit tasksChanged();
        co_return;
    }
    QCoro::Task<void> setStartDate(PatchField<QDateTime> date, QUuid taskId) override {
        calls << (date.isSet() ? u"setStartDate "_s + date.value().toUTC().toString(Qt::ISODate) : u"setStartDate clear"_s);
        edit(taskId, [&](TaskItem& t) { t.startDate = date.isSet() ? std::optional(date.value()) : std::nullopt; });
        co_return;
    }
    QCoro::Task<void> setPriority(TaskPriority priority, QUuid taskId) override {
        calls << u"setPriority "_s + QString::number(int(priority));
        edit(taskId, [&](TaskItem& t) { t.priority = priority; });
        co_return;
    }
    QCoro::Task<void> setDeadline(PatchField<QDateTime> deadline, QUuid taskId) override {
        calls << (deadline.isSet() ? u"setDeadline "_s + deadline.value().toUTC().toString(Qt::ISODate) : u"setDeadline clear"_s);
        edit(taskId, [&](TaskItem& t) { t.deadline = deadline.isSet() ? std::optional(deadline.value()) : std::nullopt; });
        co_return;
    }
    QCoro::Task<void> setEstimate(std::optional<qint64> minutes, QUuid taskId) override {
        calls << (minutes ? u"setEstimate "_s + QString::number(*minutes) : u"setEstimate none"_s);
        edit(taskId, [&](TaskItem& t) { t.estimatedMinutes = minutes; });
        co_return;
    }
    QCoro::Task<void> rename(QString title, QUuid taskId) override {
        calls << u"rename "_s + title;
        const QString trimmed = title.trimmed();
        if (!trimmed.isEmpty()) edit(taskId, [&](TaskItem& t) { t.title = trimmed; });
        co_return;
    }
    QCoro::Task<void> setDescription(std::optional<JSONValue> document, QString text, QUuid taskId) override {
        calls << u"setDescription "_s + text;
        edit(taskId, [&](TaskItem& t) {
            t.description = text.trimmed().isEmpty() ? std::nullopt : std::optional(text.trimmed());
            t.descriptionRich = document;
        });
        co_return;
    }
    QCoro::Task<void> moveToProject(QUuid taskId, QUuid projectId) override {
        calls << u"moveToProject "_s + projectId.toString(QUuid::WithoutBraces);
        rows.removeIf([&](const TaskItem& t) { return t.id == taskId; });
        emit tasksChanged();
        co_return;
    }
    QCoro::Task<void> setStatusForSelection(TaskStatus status) override {
        for (const TaskItem& t : selectedTasks())
            if (t.status != status) co_await setStatus(status, t);
    }
    QCoro::Task<void> deleteSelection() override {
        calls << u"deleteSelection"_s;
        rows.removeIf([&](const TaskItem& t) { return selected.contains(t.id); });
        selected.clear();
        emit tasksChanged();
        emit selectionChanged();
        co_return;
    }
    QCoro::Task<void> reorder(TaskStatus status, QSet<int> offsets, int destination) override {
        QList<int> sorted(offsets.cbegin(), offsets.cend());
        std::sort(sorted.begin(), sorted.end());
        QStringList texts;
        for (int offset : sorted) texts << QString::number(offset);
        calls << u"reorder %1 [%2] %3"_s.arg(int(status)).arg(texts.join(u',')).arg(destination);
        co_return;
    }
    QCoro::Task<void> refresh() override {
        calls << u"refresh"_s;
        co_return;
    }
    void applyRichNote(TaskRichNote note) override {
        richNotes.append(note);
        edit(note.taskId, [&](TaskItem& t) {
            t.descriptionRich = note.document;
            t.richNoteLoaded = true;
        });
    }

private:
    template <class F>
    void edit(const QUuid& id, F change) {
        for (TaskItem& t : rows)
            if (t.id == id) change(t);
        emit tasksChanged();
    }
};

}  // namespace velmora::test
