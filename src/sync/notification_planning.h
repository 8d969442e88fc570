#pragma once
// Planning an assigned task from the notification bell: the plan facts of the tasks the bell
// shows as assignments, and booking the first time the scheduling engine proposes for one of
// them as a planned block. Lives as long as the bell's list; on the GUI thread.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "models/notification_feed.h"
#include "sync/schedule_proposing.h"

namespace velmora {

class CalendarRepositoring;
class NotificationRepositoring;

class NotificationPlanning final : public QObject {
    Q_OBJECT
public:
    // Makes an engine that proposes for the given tasks only.
    using Proposer = std::function<std::shared_ptr<ScheduleProposing>(const QSet<QUuid>& taskIds)>;

    struct Outcome {
        enum class Case { planned, notPlanned, failed };
        Case kind = Case::notPlanned;
        QString text;  // planned: "Planned for today at 9:30"
        static Outcome planned(QString text) { return {Case::planned, std::move(text)}; }
        static Outcome notPlanned() { return {Case::notPlanned, {}}; }
        static Outcome failed() { return {Case::failed, {}}; }
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    NotificationPlanning(std::shared_ptr<NotificationRepositoring> notifications, std::shared_ptr<CalendarRepositoring> calendar,
                         Proposer proposer, QObject* parent = nullptr);

    const QHash<QUuid, NotificationFeed::TaskPlan>& plans() const { return plans_; }
    const std::optional<QUuid>& planningId() const { return planningId_; }

    // Reads the plan facts of the shown assignments; a failure keeps the old facts, silently.
    QCoro::Task<void> load(QUuid userId, QList<NotificationFeed::Item> items);
    // Books the first proposed time for the item's task; never throws. A task already being
    // planned (a double click) is not planned twice.
    QCoro::Task<Outcome> plan(NotificationFeed::Item item, QUuid userId, QDateTime now,
                              QTimeZone zone = QTimeZone::systemTimeZone());

signals:
    void plansChanged();
    void planningIdChanged();

private:
    void setPlans(QHash<QUuid, NotificationFeed::TaskPlan> plans);
    void setPlanningId(std::optional<QUuid> id);

    std::shared_ptr<NotificationRepositoring> notifications_;
    std::shared_ptr<CalendarRepositoring> calendar_;
    Proposer proposer_;
    QHash<QUuid, NotificationFeed::TaskPlan> plans_;
    std::optional<QUuid> planningId_;
    QSet<QUuid> inFlight_;
};

}  // namespace velmora
