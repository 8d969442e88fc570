#pragma once
// A task booked into a time range on one person's calendar, with summaries of the task and its
// project as the block read embeds them, and the payloads that create and move blocks.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"
#include "models/project_attachment.h"

namespace velmora {

struct TaskItem;

// How a block came to be: planned, or logged by a focus session.
enum class CalendarBlockSource { planned, focus, unknown };

template <>
struct EnumTable<CalendarBlockSource> {
    static constexpr std::array values{EnumCase{CalendarBlockSource::planned, "planned"}, EnumCase{CalendarBlockSource::focus, "focus"},
                                       EnumCase{CalendarBlockSource::unknown, "unknown"}};
    static constexpr CalendarBlockSource fallback = CalendarBlockSource::unknown;
};

struct BlockProject {
    QUuid workspaceId;
    std::optional<QUuid> id;
    std::optional<QString> name;
    std::optional<QString> color;
    std::optional<bool> isInbox;

    // The small label views draw for the block's project; never for the Inbox.
    std::optional<ProjectLabel> label() const;

    static BlockProject fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const BlockProject&, const BlockProject&) = default;
};
size_t qHash(const BlockProject& value, size_t seed = 0);

struct BlockTask {
    QString title;
    TaskPriority priority = TaskPriority::medium;
    TaskStatus status = TaskStatus::todo;
    std::optional<BlockProject> project;  // under "projects"

    static BlockTask fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const BlockTask&, const BlockTask&) = default;
};
size_t qHash(const BlockTask& value, size_t seed = 0);

struct BlockInsert {
    QUuid id;  // chosen by the writer
    QUuid taskId;
    QUuid userId;
    QDateTime startTime;
    QDateTime endTime;
    CalendarBlockSource source = CalendarBlockSource::planned;
    std::optional<QUuid> createdBy;

    void toJson(JsonOut& out) const;
};

struct BlockTimeUpdate {
    QDateTime startTime;
    QDateTime endTime;

    void toJson(JsonOut& out) const;
};

struct CalendarBlock {
    QUuid id;
    QUuid taskId;
    QUuid userId;  // whose calendar the block is on
    QDateTime startTime;
    QDateTime endTime;
    CalendarBlockSource source = CalendarBlockSource::unknown;
    std::optional<QUuid> createdBy;
    std::optional<BlockTask> task;  // under "tasks"

    // The block that stands for a row just written, shown before the read-back arrives.
    static CalendarBlock fromInsert(const BlockInsert& insert, const TaskItem* task);

    static CalendarBlock fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const CalendarBlock&, const CalendarBlock&) = default;
};
size_t qHash(const CalendarBlock& value, size_t seed = 0);

}  // namespace velmora
