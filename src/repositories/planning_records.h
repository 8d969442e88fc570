#pragma once
// The coach's day and week planning as the backend keeps it: planning sessions (one per user,
// kind and period), the planning preferences, the answers the planning function reads out of a
// reply, and what the app tells that function about the choices on offer.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/json_value.h"
#include "models/coach_plan.h"
#include "models/coding_extras.h"

namespace velmora {

struct PlanningSession {
    QUuid userId;
    QString kind;         // "day" or "week"
    QString periodStart;  // day key of the day, or of the Monday that starts the week
    CoachPlan::SessionStatus status = CoachPlan::SessionStatus::shown;
    std::optional<QString> mode;    // "voice", "hand" or "confirm"
    std::optional<QString> device;  // "mac", "ios" or "web"
    std::optional<QDateTime> snoozedUntil;
    std::optional<QDateTime> plannedAt;  // read, never written
    std::optional<JSONValue> answers;

    // The strings of the answers' "protect" array, in order; empty in every other case.
    QStringList protectChoices() const;
    // "your iPhone", "your Mac", "the web", otherwise "another device".
    QString deviceLabel() const;

    static PlanningSession fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const PlanningSession&, const PlanningSession&) = default;
};

struct PlanningPrefs {
    QUuid userId;
    bool morningEnabled = true;
    // "HH:mm:ss"; none: 15 minutes after the user starts the day.
    std::optional<QString> morningTime;
    qint64 weekDay = 1;  // 1: Monday morning, 0: Sunday evening
    bool askEnergy = true;
    bool usePace = true;

    // What a user without a row has.
    static PlanningPrefs defaults(const QUuid& userId) { return PlanningPrefs{.userId = userId}; }

    static PlanningPrefs fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const PlanningPrefs&, const PlanningPrefs&) = default;
};

// What the planning function read out of one reply; every field may be missing.
struct PlanAnswers {
    struct Errand {
        QString start;
        qint64 minutes = 0;
        static Errand fromJson(const JsonIn& in);
        friend bool operator==(const Errand&, const Errand&) = default;
    };
    struct Gives {
        std::optional<bool> accept;
        std::optional<QStringList> keepTodayIds;
        std::optional<QStringList> moveIds;
        static Gives fromJson(const JsonIn& in);
        friend bool operator==(const Gives&, const Gives&) = default;
    };

    std::optional<QStringList> mustTaskIds;
    std::optional<QString> endAt;
    std::optional<Errand> errand;
    std::optional<QString> energy;
    std::optional<QString> stuck;
    std::optional<QString> handoffMemberId;
    std::optional<Gives> gives;
    std::optional<QStringList> outcomeIds;
    std::optional<bool> lightDay;
    std::optional<QStringList> protect;
    std::optional<QString> change;

    // Every field missing (an empty list is an answer).
    bool isEmpty() const { return *this == PlanAnswers{}; }

    static PlanAnswers fromJson(const JsonIn& in);
    friend bool operator==(const PlanAnswers&, const PlanAnswers&) = default;
};

// The choices on offer for the question being answered.
struct PlanAnswersContext {
    struct Item {
        QString id;
        QString title;
        std::optional<QString> due;   // a task's due label
        std::optional<QString> to;    // the day a proposed task would move to
        std::optional<QString> name;  // a teammate's name
        void toJson(JsonOut& out) const;
    };

    QList<Item> tasks;
    std::optional<Item> stuckTask;
    std::optional<QList<Item>> givesProposal;
    std::optional<QList<Item>> outcomes;
    std::optional<QList<Item>> members;
    std::optional<QString> heavyDay;  // "Today" or an English weekday name

    void toJson(JsonOut& out) const;
};

}  // namespace velmora
