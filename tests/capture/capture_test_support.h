#pragma once
// Shared fixtures of the sentence reader tests: a calendar in Rome (with its summer-time
// changes), moments in it, rosters and readable failure output.
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <ostream>

#include "capture/task_sentence.h"
#include "capture/text_range.h"
#include "foundation/calendar.h"
#include "models/task_item.h"
#include "support/qt_printers.h"


namespace velmora {

inline std::ostream& operator<<(std::ostream& os, const TextRange& r) { return os << '[' << r.start << ',' << r.end << ')'; }

namespace test {

inline const QTimeZone& rome() {
    static const QTimeZone zone("Europe/Rome");
    return zone;
}

// A wall-clock moment in Rome.
inline QDateTime at(int year, int month, int day, int hour = 18, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), rome());
}

// Wednesday 5 March 2025, 10:00 in Rome: the "now" of the date cases unless they say otherwise.
inline QDateTime wednesday() { return at(2025, 3, 5, 10, 0); }

// Installs the Rome calendar (Monday first) for a test's lifetime.
class RomeCalendar : public ::testing::Test {
protected:
    ScopedCalendar calendar_{Calendar(rome(), 2)};
};

inline QUuid id(int n) { return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

inline MemberLite human(int n, const QString& fullName, const QString& email, std::optional<QString> nickname = {}) {
    return {.userId = id(n), .fullName = fullName, .email = email, .kind = MemberKind::human, .nickname = nickname, .timeZone = {}};
}

inline MemberLite ai(int n, const QString& fullName) {
    return {.userId = id(n), .fullName = fullName, .email = fullName.toLower() + QStringLiteral("@ai.velmora"),
            .kind = MemberKind::ai, .nickname = {}, .timeZone = {}};
}

// A task as the bulk editor reads it: an assignee row per user, or no assignees loaded at all
// (assignees none).
inline TaskItem task(const QUuid& taskId, std::optional<QDateTime> deadline, TaskStatus status, TaskPriority priority,
                     const QUuid& project, std::optional<QList<QUuid>> assignees) {
    TaskItem t;
    t.id = taskId;
    t.projectId = project;
    t.deadline = deadline;
    t.status = status;
    t.priority = priority;
    if (assignees) {
        QList<TaskAssignee> rows;
        for (const QUuid& user : *assignees) {
            TaskAssignee row;
            row.taskId = taskId;
            row.userId = user;
            rows.append(row);
        }
        t.assignees = rows;
    }
    return t;
}

}  // namespace test
}  // namespace velmora
