#pragma once
// The coach's planning data: planning sessions (read one, the latest day sessions, write one),
// the planning preferences, and the planning function that reads the answers out of a spoken or
// typed reply. Not a member of the bundle: the process keeps one.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "backend/functions_invoker.h"
#include "repositories/planning_records.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class PlanningRepositoring {
public:
    virtual ~PlanningRepositoring() = default;
    // Kind "day" with the day's key, or "week" with its Monday's.
    virtual QCoro::Task<std::optional<PlanningSession>> session(QUuid userId, QString kind, QString periodStart) = 0;
    // Day sessions only, latest period first.
    virtual QCoro::Task<QList<PlanningSession>> recentDaySessions(QUuid userId, qint64 limit) = 0;
    // Creates or replaces the session of the user, kind and period.
    virtual QCoro::Task<void> saveSession(QUuid userId, QString kind, QString periodStart, CoachPlan::SessionStatus status,
                                          std::optional<QString> mode, QString device, std::optional<QDateTime> snoozedUntil,
                                          JSONValue::Object answers) = 0;
    // The defaults for a user without a row.
    virtual QCoro::Task<PlanningPrefs> prefs(QUuid userId) = 0;
    // Creates or replaces the preferences; without a morning time a stored one is cleared.
    virtual QCoro::Task<void> savePrefs(PlanningPrefs prefs) = 0;
    // None when the function answers nothing, an error, or no answers.
    virtual QCoro::Task<std::optional<PlanAnswers>> planAnswers(std::optional<QUuid> workspaceId, QString kind, QString current,
                                                                QStringList pending, QString transcript,
                                                                PlanAnswersContext context) = 0;
};

class SupabasePlanningRepository final : public PlanningRepositoring {
public:
    // A planning session as it is written; planned_at is the backend's.
    struct Row {
        QUuid user_id;
        QString kind;
        QString period_start;
        QString status;
        std::optional<QString> mode;
        QString device;
        std::optional<QString> snoozed_until;  // whole seconds with "Z"
        JSONValue::Object answers;
        void toJson(JsonOut& out) const;
    };
    // The body of the planning function's "plan-answers".
    struct AnswersRequest {
        QString action = QStringLiteral("plan-answers");
        std::optional<QString> workspace_id;
        QString language;  // the system locale, e.g. en_US
        QString today;     // day key in the planning calendar
        QString now;       // "09:05"
        QString kind;
        QString current;
        QStringList pending;
        QString transcript;
        PlanAnswersContext context;
        void toJson(JsonOut& out) const;
    };
    struct AnswersResponse {
        std::optional<PlanAnswers> answers;
        std::optional<QString> error;
        static AnswersResponse fromJson(const JsonIn& in);
    };

    SupabasePlanningRepository(SupabaseClient& client, FunctionsInvoker invoker) : client_(client), invoker_(std::move(invoker)) {}

    QCoro::Task<std::optional<PlanningSession>> session(QUuid userId, QString kind, QString periodStart) override;
    QCoro::Task<QList<PlanningSession>> recentDaySessions(QUuid userId, qint64 limit) override;
    QCoro::Task<void> saveSession(QUuid userId, QString kind, QString periodStart, CoachPlan::SessionStatus status,
                                  std::optional<QString> mode, QString device, std::optional<QDateTime> snoozedUntil,
                                  JSONValue::Object answers) override;
    QCoro::Task<PlanningPrefs> prefs(QUuid userId) override;
    QCoro::Task<void> savePrefs(PlanningPrefs prefs) override;
    QCoro::Task<std::optional<PlanAnswers>> planAnswers(std::optional<QUuid> workspaceId, QString kind, QString current,
                                                        QStringList pending, QString transcript,
                                                        PlanAnswersContext context) override;

    // The clock time of `now` in the planning calendar, two-digit hours: "09:05", "14:30".
    static QString nowText(const QDateTime& now);
    static const QString& sessionColumns();

private:
    SupabaseClient& client_;
    FunctionsInvoker invoker_;
};

// The process's one planning repository, on the one backend client; made on first use.
std::shared_ptr<PlanningRepositoring> sharedPlanningRepository();

}  // namespace velmora
