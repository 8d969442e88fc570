#pragma once
// A task or calendar-block write held while the backend cannot be reached, as the offline
// queue keeps it: the write itself (`Mutation`, seven cases), the task a creation made offline
// (`QueuedTask`) and one entry of the queue (`PendingWrite`). The JSON form is the queue file's:
// camelCase keys, upper-case UUIDs, whole-second UTC dates, absent optionals left out; a
// mutation is one object keyed by its case name.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"

namespace velmora {

struct QueuedTask {
    QUuid id;  // chosen before the first attempt, kept by the insert
    QUuid projectId;
    QString title;
    TaskStatus status = TaskStatus::todo;
    TaskPriority priority = TaskPriority::medium;
    std::optional<QString> description;
    std::optional<QDateTime> deadline;
    std::optional<QDateTime> startDate;
    std::optional<qint64> estimatedMinutes;
    std::optional<QUuid> createdBy;

    static QueuedTask fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const QueuedTask&, const QueuedTask&) = default;
};

struct Mutation {
    struct CreateTask {
        QueuedTask task;
        static CreateTask fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const CreateTask&, const CreateTask&) = default;
    };
    struct SetTaskStatus {
        QUuid taskId;
        TaskStatus status = TaskStatus::todo;
        static SetTaskStatus fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const SetTaskStatus&, const SetTaskStatus&) = default;
    };
    struct SetTaskStartDate {
        QUuid taskId;
        std::optional<QDateTime> day;  // none clears the start date
        static SetTaskStartDate fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const SetTaskStartDate&, const SetTaskStartDate&) = default;
    };
    struct DeleteTask {
        QUuid taskId;
        static DeleteTask fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const DeleteTask&, const DeleteTask&) = default;
    };
    struct CreateBlock {
        QUuid id;
        QUuid taskId;
        QUuid userId;
        QDateTime start;
        QDateTime end;
        static CreateBlock fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const CreateBlock&, const CreateBlock&) = default;
    };
    struct UpdateBlockTime {
        QUuid blockId;
        QDateTime start;
        QDateTime end;
        static UpdateBlockTime fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const UpdateBlockTime&, const UpdateBlockTime&) = default;
    };
    struct DeleteBlock {
        QUuid blockId;
        static DeleteBlock fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const DeleteBlock&, const DeleteBlock&) = default;
    };

    std::variant<CreateTask, SetTaskStatus, SetTaskStartDate, DeleteTask, CreateBlock, UpdateBlockTime, DeleteBlock> value;

    static Mutation createTask(QueuedTask task) { return {CreateTask{std::move(task)}}; }
    static Mutation setTaskStatus(QUuid taskId, TaskStatus status) { return {SetTaskStatus{taskId, status}}; }
    static Mutation setTaskStartDate(QUuid taskId, std::optional<QDateTime> day) { return {SetTaskStartDate{taskId, day}}; }
    static Mutation deleteTask(QUuid taskId) { return {DeleteTask{taskId}}; }
    static Mutation createBlock(QUuid id, QUuid taskId, QUuid userId, QDateTime start, QDateTime end) {
        return {CreateBlock{id, taskId, userId, start, end}};
    }
    static Mutation updateBlockTime(QUuid blockId, QDateTime start, QDateTime end) { return {UpdateBlockTime{blockId, start, end}}; }
    static Mutation deleteBlock(QUuid blockId) { return {DeleteBlock{blockId}}; }

    template <class Case>
    const Case* as() const { return std::get_if<Case>(&value); }
    template <class Case>
    Case* as() { return std::get_if<Case>(&value); }
    // "createTask", "setTaskStatus", … : the case's key in the JSON form.
    QLatin1StringView caseName() const;

    // The row the write touches: the task of a task write, the block of a block write.
    QUuid targetId() const;
    // Whether this newer write makes the `earlier` queued one pointless: same target, and a
    // delete over anything, or a status, start-date or block-time change over one of its kind.
    bool supersedes(const Mutation& earlier) const;

    // Exactly one case key must be present; other keys are ignored.
    static Mutation fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const Mutation&, const Mutation&) = default;
};

struct PendingWrite {
    QUuid id;  // of this entry, not of the row it writes
    QDateTime createdAt;
    Mutation mutation;
    qint64 attempts = 0;  // refusals so far

    static PendingWrite fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const PendingWrite&, const PendingWrite&) = default;
};

}  // namespace velmora
