#include "repositories/series_repository.h"

#include <QJsonArray>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/day_conversions.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"
#include "models/coding_extras.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

using Returning = PostgrestBuilder::Returning;

// What a new series copies from the task that starts it.
struct SeriesTemplateSource {
    QUuid projectId;
    QString title;
    std::optional<QString> description;
    TaskPriority priority = TaskPriority::medium;
    std::optional<qint64> estimatedMinutes;

    static SeriesTemplateSource fromJson(const JsonIn& in) {
        return {.projectId = in.required<QUuid>("project_id"_L1),
                .title = in.required<QString>("title"_L1),
                .description = in.optional<QString>("description"_L1),
                .priority = in.defaulted<TaskPriority>("priority"_L1, TaskPriority::medium),
                .estimatedMinutes = in.optional<qint64>("estimated_minutes"_L1)};
    }
};

struct AssigneeId {
    QUuid userId;

    static AssigneeId fromJson(const JsonIn& in) { return {.userId = in.required<QUuid>("user_id"_L1)}; }
};

QJsonValue orNull(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null); }
QJsonValue orNull(const std::optional<qint64>& number) {
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

}  // namespace

// Done occurrences stay as the series' history.
QCoro::Task<void> SupabaseSeriesRepository::deleteOpenOccurrences(QUuid seriesId) {
    co_await client_.from(u"tasks"_s)
        .delete_()
        .eq(u"series_id"_s, seriesId)
        .neq(u"status"_s, u"done"_s)
        .returning(Returning::representation)
        .execute();
}

QJsonObject SupabaseSeriesRepository::seriesRuleFields(const RecurrenceRule& rule) {
    const DayFormatter& days = utcDayFormatter();
    QJsonValue byWeekday = QJsonValue::Null;
    if (rule.freq == RecurrenceFreq::weekly && !rule.byWeekday.isEmpty()) {
        QJsonArray weekdays;
        for (const qint64 day : rule.byWeekday) weekdays.append(day);
        byWeekday = weekdays;
    }
    const QJsonValue null(QJsonValue::Null);
    const bool monthDay = rule.freq == RecurrenceFreq::monthly && rule.byMonthday;
    const bool endDate = rule.endType == RecurrenceEndType::onDate && rule.endDate;
    const bool limit = rule.endType == RecurrenceEndType::afterCount && rule.occurrenceLimit;
    return QJsonObject{
        {u"freq"_s, QString(rawValue(rule.freq))},
        {u"recur_interval"_s, rule.interval >= 2 ? rule.interval : qint64(1)},
        {u"byweekday"_s, byWeekday},
        {u"bymonthday"_s, monthDay ? QJsonValue(*rule.byMonthday) : null},
        {u"dtstart"_s, days.format(rule.dtstart)},
        {u"end_type"_s, QString(rawValue(rule.endType))},
        {u"end_date"_s, endDate ? QJsonValue(days.format(*rule.endDate)) : null},
        {u"occurrence_limit"_s, limit ? QJsonValue(*rule.occurrenceLimit) : null},
    };
}

QCoro::Task<TaskSeries> SupabaseSeriesRepository::fetchSeries(QUuid seriesId) {
    try {
        co_return co_await client_.from(u"task_series"_s).select().eq(u"id"_s, seriesId).single().decode<TaskSeries>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskSeries> SupabaseSeriesRepository::createSeries(QUuid taskId, RecurrenceRule rule,
                                                               std::optional<QUuid> createdBy) {
    try {
        const SeriesTemplateSource source = co_await client_.from(u"tasks"_s)
                                                .select(u"project_id, title, description, priority, estimated_minutes")
                                                .eq(u"id"_s, taskId)
                                                .single()
                                                .decode<SeriesTemplateSource>();
        const QList<AssigneeId> assignees = co_await client_.from(u"task_assignees"_s)
                                                .select(u"user_id")
                                                .eq(u"task_id"_s, taskId)
                                                .decode<QList<AssigneeId>>();
        QJsonArray defaultAssignees;
        for (const AssigneeId& assignee : assignees) defaultAssignees.append(uuidUpper(assignee.userId));
        QJsonObject body = seriesRuleFields(rule);
        body.insert(u"project_id"_s, uuidUpper(source.projectId));
        body.insert(u"title"_s, source.title);
        body.insert(u"description"_s, orNull(source.description));
        body.insert(u"priority"_s, QString(rawValue(source.priority)));
        body.insert(u"estimated_minutes"_s, orNull(source.estimatedMinutes));
        body.insert(u"default_assignees"_s, defaultAssignees);
        body.insert(u"created_by"_s, idTextOrNull(createdBy));
        body.insert(u"occurrences_made"_s, 1);
        TaskSeries series = co_await client_.from(u"task_series"_s)
                                .insert(body)
                                .returning(Returning::representation)
                                .single()
                                .decode<TaskSeries>();
        // The starting task becomes the first occurrence.
        const QJsonObject link{{u"series_id"_s, uuidUpper(series.id)},
                               {u"occurrence_date"_s, utcDayFormatter().format(rule.dtstart)}};
        co_await client_.from(u"tasks"_s).update(link).eq(u"id"_s, taskId).returning(Returning::representation).execute();
        co_return series;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskSeries> SupabaseSeriesRepository::updateSeriesRule(RecurrenceRule rule, QUuid seriesId) {
    try {
        TaskSeries series = co_await client_.from(u"task_series"_s)
                                .update(seriesRuleFields(rule))
                                .eq(u"id"_s, seriesId)
                                .returning(Returning::representation)
                                .single()
                                .decode<TaskSeries>();
        co_await deleteOpenOccurrences(seriesId);
        const QJsonObject params{{u"p_series_id"_s, uuidUpper(seriesId)}};
        co_await client_.rpc(u"ensure_next_occurrence"_s, params).execute();
        co_return series;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseSeriesRepository::endSeries(QUuid seriesId) {
    try {
        const QJsonObject body{{u"active"_s, false}};
        co_await client_.from(u"task_series"_s).update(body).eq(u"id"_s, seriesId).returning(Returning::representation).execute();
        co_await deleteOpenOccurrences(seriesId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseSeriesRepository::stopRepeating(QUuid taskId, QUuid seriesId) {
    try {
        // Detached first, so that ending the series does not take this task with the others.
        const QJsonObject body{{u"series_id"_s, QJsonValue::Null}, {u"occurrence_date"_s, QJsonValue::Null}};
        co_await client_.from(u"tasks"_s).update(body).eq(u"id"_s, taskId).returning(Returning::representation).execute();
        co_await endSeries(seriesId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<QUuid>> SupabaseSeriesRepository::skipOccurrence(QUuid taskId) {
    try {
        const QJsonObject params{{u"p_task_id"_s, uuidUpper(taskId)}};
        const PostgrestResponse response = co_await client_.rpc(u"skip_occurrence"_s, params).execute();
        const QJsonValue answer = response.json();
        if (!answer.isString()) co_return std::nullopt;
        co_return parseUuid(answer.toString());
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
