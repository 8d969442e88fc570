#pragma once
// What the coach and the day views know of the user's own open work: open tasks, chosen tasks,
// what teammates wait on from the user, and the working minutes of each weekday. Writes nothing.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "foundation/calendar.h"
#include "models/availability.h"
#include "models/coach_plan.h"
#include "models/task_item.h"

namespace velmora {

class SupabaseClient;

class AgendaRepositoring {
public:
    virtual ~AgendaRepositoring() = default;

    // The user's open tasks due before `before` (all when none), at most `limit`, with the
    // statuses queued offline (tasks then done dropped), each once. Runs on the caller's thread.
    virtual QCoro::Task<QList<TaskItem>> myOpenTasks(std::optional<QDateTime> before, qint64 limit) = 0;
    // The tasks that are still open, in projects that are not archived.
    virtual QCoro::Task<QList<TaskItem>> tasksByIds(QList<QUuid> taskIds) = 0;
    // Teammates waiting on the user's tasks, by day (and minute) in the planning calendar. Never
    // fails: any failure gives no rows.
    virtual QCoro::Task<QList<CoachPlan::WaitRow>> whoWaitsOnMe() = 0;
};

class SupabaseAgendaRepository final : public AgendaRepositoring {
public:
    explicit SupabaseAgendaRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<TaskItem>> myOpenTasks(std::optional<QDateTime> before, qint64 limit) override;
    QCoro::Task<QList<TaskItem>> tasksByIds(QList<QUuid> taskIds) override;
    QCoro::Task<QList<CoachPlan::WaitRow>> whoWaitsOnMe() override;

    // Weekday (0 = Sunday … 6 = Saturday, the week around `date`) → minutes of its working
    // windows; with no working minute at all, 480 on Monday to Friday.
    static QHash<qint64, qint64> freeMinutesByDay(const QList<AvailabilityRule>& rules, const Calendar& calendar,
                                                  const QDateTime& date);

private:
    SupabaseClient& client_;
};

}  // namespace velmora
