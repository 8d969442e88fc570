#pragma once
// One instruction that changes many tasks at once ("move all my overdue tasks to next week"):
// the change (BulkAction), the tasks it applies to (BulkSelector) and whether the change still
// lacks what it needs (needsTarget). Plain values; the parser reads them from a sentence, the
// runner carries out the action, and the selector picks the tasks at a given moment.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "capture/task_sentence.h"
#include "foundation/enum_table.h"
#include "foundation/shared_enums.h"
#include "models/task_item.h"

namespace velmora {

// The raw text of a verb is also the word of the runner's missing-target message.
enum class BulkVerb { assign, move, priority, deadline, complete, reopen, delete_ };

// A condition on the deadline relative to the current moment.
enum class BulkTiming { overdue, noDeadline, dueToday, dueTomorrow, dueThisWeek };

// open: every status but done.
enum class BulkStatusFilter { open, done };

// A move of each task's own deadline by a relative amount.
struct RelativeShift {
    // Minutes and hours are elapsed time; days, weeks (seven days) and months are calendar steps.
    enum class Unit { minute, hour, day, week, month };

    qint64 amount = 0;  // positive moves later, negative earlier
    Unit unit = Unit::day;
    QString label;            // "2 days later", "1 hour earlier"
    bool explicit_ = false;   // the sentence stated both an amount and a unit

    // Field by field; texts under canonical equivalence.
    friend bool operator==(const RelativeShift& a, const RelativeShift& b);
};

// The change. Only the fields of the verb carry meaning; the others stay empty.
struct BulkAction {
    BulkVerb verb = BulkVerb::assign;
    std::optional<ParsedAssignee> assignee;  // assign: the person added to each task
    std::optional<ParsedProject> project;    // move: where the tasks go
    std::optional<TaskPriority> priority;    // priority: the new level
    std::optional<QDateTime> deadline;       // deadline: the new deadline of every task
    bool clearsDeadline = false;             // deadline: the deadline is removed
    std::optional<QString> deadlineLabel;    // how texts name `deadline`; never formatted again
    std::optional<RelativeShift> deadlineShift;  // deadline: each task's own deadline moves

    // What the change does, in a few words ("move deadline 2 days later", "assign…").
    static QString shortDescription(const BulkAction& action);

    friend bool operator==(const BulkAction& a, const BulkAction& b);
};

// Which tasks. A field that is none or false sets no condition: the empty selector applies to
// every task. Names are only for texts, never for matching.
struct BulkSelector {
    std::optional<QUuid> projectId;
    std::optional<QString> projectName;   // none when the project is the user's current one
    std::optional<QUuid> assigneeId;
    std::optional<QString> assigneeName;  // "you" for the signed-in user
    bool unassigned = false;
    std::optional<TaskPriority> priority;
    std::optional<TaskPriority> excludePriority;
    std::optional<BulkStatusFilter> status;
    std::optional<BulkTiming> timing;
    bool hasDeadline = false;

    // Days are taken in the current calendar (Calendar::current()) at the moment of the call.
    static bool matches(const TaskItem& task, const BulkSelector& selector, const QDateTime& now);
    // The tasks that match, in their given order.
    static QList<TaskItem> matching(const QList<TaskItem>& tasks, const BulkSelector& selector, const QDateTime& now);
    // A deadline strictly before now (to the instant) on a task that is not done.
    static bool isOverdue(const TaskItem& task, const QDateTime& now);
    // The deadline falls on the calendar day of now plus one day.
    static bool isDueTomorrow(const TaskItem& task, const QDateTime& now);
    // The deadline falls within today and the seven days after it (eight calendar days).
    static bool isDueThisWeek(const TaskItem& task, const QDateTime& now);

    // The tasks in a few words ("high-priority tasks in Design that are overdue").
    static QString shortDescription(const BulkSelector& selector);

    friend bool operator==(const BulkSelector& a, const BulkSelector& b);
};

struct BulkCommand {
    BulkAction action;
    BulkSelector selector;
    // The verb needs a target the action lacks: a command that is held and described, not run.
    bool needsTarget = false;

    friend bool operator==(const BulkCommand& a, const BulkCommand& b);
};

// Enumerations hash as their raw text.
size_t qHash(BulkVerb value, size_t seed = 0);
size_t qHash(BulkTiming value, size_t seed = 0);
size_t qHash(BulkStatusFilter value, size_t seed = 0);
size_t qHash(RelativeShift::Unit value, size_t seed = 0);

template <>
struct EnumTable<BulkVerb> {
    static constexpr std::array values{
        EnumCase{BulkVerb::assign, "assign"},     EnumCase{BulkVerb::move, "move"},
        EnumCase{BulkVerb::priority, "priority"}, EnumCase{BulkVerb::deadline, "deadline"},
        EnumCase{BulkVerb::complete, "complete"}, EnumCase{BulkVerb::reopen, "reopen"},
        EnumCase{BulkVerb::delete_, "delete"},
    };
};

template <>
struct EnumTable<BulkTiming> {
    static constexpr std::array values{
        EnumCase{BulkTiming::overdue, "overdue"},          EnumCase{BulkTiming::noDeadline, "no-deadline"},
        EnumCase{BulkTiming::dueToday, "due-today"},       EnumCase{BulkTiming::dueTomorrow, "due-tomorrow"},
        EnumCase{BulkTiming::dueThisWeek, "due-this-week"},
    };
};

template <>
struct EnumTable<BulkStatusFilter> {
    static constexpr std::array values{EnumCase{BulkStatusFilter::open, "open"}, EnumCase{BulkStatusFilter::done, "done"}};
};

template <>
struct EnumTable<RelativeShift::Unit> {
    static constexpr std::array values{
        EnumCase{RelativeShift::Unit::minute, "minute"}, EnumCase{RelativeShift::Unit::hour, "hour"},
        EnumCase{RelativeShift::Unit::day, "day"},       EnumCase{RelativeShift::Unit::week, "week"},
        EnumCase{RelativeShift::Unit::month, "month"},
    };
};

}  // namespace velmora
