#include "repositories/planning_records.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace velmora {

QStringList PlanningSession::protectChoices() const {
    QStringList choices;
    const JSONValue::Object* object = answers ? answers->asObject() : nullptr;
    if (!object) return choices;
    const auto protect = object->constFind(u"protect"_s);
    if (protect == object->constEnd() || !protect->asArray()) return choices;
    for (const JSONValue& element : *protect->asArray())
        if (const QString* text = element.asString()) choices.append(*text);
    return choices;
}

QString PlanningSession::deviceLabel() const {
    if (device == u"ios"_s) return u"your iPhone"_s;
    if (device == u"mac"_s) return u"your Mac"_s;
    if (device == u"web"_s) return u"the web"_s;
    return u"another device"_s;
}

PlanningSession PlanningSession::fromJson(const JsonIn& in) {
    return {
        .userId = in.required<QUuid>("user_id"_L1),
        .kind = in.required<QString>("kind"_L1),
        .periodStart = in.required<QString>("period_start"_L1),
        .status = in.required<CoachPlan::SessionStatus>("status"_L1),
        .mode = in.optional<QString>("mode"_L1),
        .device = in.optional<QString>("device"_L1),
        .snoozedUntil = in.optional<QDateTime>("snoozed_until"_L1),
        .plannedAt = in.optional<QDateTime>("planned_at"_L1),
        .answers = in.optional<JSONValue>("answers"_L1),
    };
}

void PlanningSession::toJson(JsonOut& out) const {
    out.write("user_id"_L1, userId);
    out.write("kind"_L1, kind);
    out.write("period_start"_L1, periodStart);
    out.write("status"_L1, status);
    out.writeIfPresent("mode"_L1, mode);
    out.writeIfPresent("device"_L1, device);
    out.writeIfPresent("snoozed_until"_L1, snoozedUntil);
    out.writeIfPresent("planned_at"_L1, plannedAt);
    out.writeIfPresent("answers"_L1, answers);
}

PlanningPrefs PlanningPrefs::fromJson(const JsonIn& in) {
    return {
        .userId = in.required<QUuid>("user_id"_L1),
        .morningEnabled = in.defaulted<bool>("morning_enabled"_L1, true),
        .morningTime = in.optional<QString>("morning_time"_L1),
        .weekDay = in.defaulted<qint64>("week_day"_L1, 1),
        .askEnergy = in.defaulted<bool>("ask_energy"_L1, true),
        .usePace = in.defaulted<bool>("use_pace"_L1, true),
    };
}

void PlanningPrefs::toJson(JsonOut& out) const {
    out.write("user_id"_L1, userId);
    out.write("morning_enabled"_L1, morningEnabled);
    out.writeIfPresent("morning_time"_L1, morningTime);
    out.write("week_day"_L1, weekDay);
    out.write("ask_energy"_L1, askEnergy);
    out.write("use_pace"_L1, usePace);
}

PlanAnswers::Errand PlanAnswers::Errand::fromJson(const JsonIn& in) {
    return {.start = in.required<QString>("start"_L1), .minutes = in.required<qint64>("minutes"_L1)};
}

PlanAnswers::Gives PlanAnswers::Gives::fromJson(const JsonIn& in) {
    return {
        .accept = in.optional<bool>("accept"_L1),
        .keepTodayIds = in.optional<QList<QString>>("keep_today_ids"_L1),
        .moveIds = in.optional<QList<QString>>("move_ids"_L1),
    };
}

PlanAnswers PlanAnswers::fromJson(const JsonIn& in) {
    return {
        .mustTaskIds = in.optional<QList<QString>>("must_task_ids"_L1),
        .endAt = in.optional<QString>("end_at"_L1),
        .errand = in.optional<Errand>("errand"_L1),
        .energy = in.optional<QString>("energy"_L1),
        .stuck = in.optional<QString>("stuck"_L1),
        .handoffMemberId = in.optional<QString>("handoff_member_id"_L1),
        .gives = in.optional<Gives>("gives"_L1),
        .outcomeIds = in.optional<QList<QString>>("outcome_ids"_L1),
        .lightDay = in.optional<bool>("light_day"_L1),
        .protect = in.optional<QList<QString>>("protect"_L1),
        .change = in.optional<QString>("change"_L1),
    };
}

void PlanAnswersContext::Item::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("title"_L1, title);
    out.writeIfPresent("due"_L1, due);
    out.writeIfPresent("to"_L1, to);
    out.writeIfPresent("name"_L1, name);
}

namespace {
QJsonArray itemsJson(const QList<PlanAnswersContext::Item>& items) {
    QJsonArray array;
    for (const PlanAnswersContext::Item& item : items) {
        JsonOut out;
        item.toJson(out);
        array.append(out.take());
    }
    return array;
}
}  // namespace

void PlanAnswersContext::toJson(JsonOut& out) const {
    out.writeRaw("tasks"_L1, itemsJson(tasks));
    if (stuckTask) {
        JsonOut item(out.options());
        stuckTask->toJson(item);
        out.writeRaw("stuck_task"_L1, item.take());
    }
    if (givesProposal) out.writeRaw("gives_proposal"_L1, itemsJson(*givesProposal));
    if (outcomes) out.writeRaw("outcomes"_L1, itemsJson(*outcomes));
    if (members) out.writeRaw("members"_L1, itemsJson(*members));
    out.writeIfPresent("heavy_day"_L1, heavyDay);
}

}  // namespace velmora
