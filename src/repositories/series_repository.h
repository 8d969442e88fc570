#pragma once
// Repeating tasks: one "task_series" row (the rule, the task template, the count made) and one
// task per occurrence, which the backend makes. Series writes touch task rows but, unlike the
// task repository, count no local writes and post nothing.
#include <QJsonObject>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/task_series.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class SeriesRepositoring {
public:
    virtual ~SeriesRepositoring() = default;
    virtual QCoro::Task<TaskSeries> fetchSeries(QUuid seriesId) = 0;
    // Makes the task the first occurrence of a new series repeating by the rule.
    virtual QCoro::Task<TaskSeries> createSeries(QUuid taskId, RecurrenceRule rule, std::optional<QUuid> createdBy) = 0;
    // Stores the rule and replaces the open occurrences by the next one under it.
    virtual QCoro::Task<TaskSeries> updateSeriesRule(RecurrenceRule rule, QUuid seriesId) = 0;
    // Stops the series and removes its open occurrences; done ones stay as history.
    virtual QCoro::Task<void> endSeries(QUuid seriesId) = 0;
    // Detaches the task from its series (it survives), then ends the series.
    virtual QCoro::Task<void> stopRepeating(QUuid taskId, QUuid seriesId) = 0;
    // Drops the occurrence; the next one's id, when the backend made one.
    virtual QCoro::Task<std::optional<QUuid>> skipOccurrence(QUuid taskId) = 0;
};

class SupabaseSeriesRepository final : public SeriesRepositoring {
public:
    explicit SupabaseSeriesRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<TaskSeries> fetchSeries(QUuid seriesId) override;
    QCoro::Task<TaskSeries> createSeries(QUuid taskId, RecurrenceRule rule, std::optional<QUuid> createdBy) override;
    QCoro::Task<TaskSeries> updateSeriesRule(RecurrenceRule rule, QUuid seriesId) override;
    QCoro::Task<void> endSeries(QUuid seriesId) override;
    QCoro::Task<void> stopRepeating(QUuid taskId, QUuid seriesId) override;
    QCoro::Task<std::optional<QUuid>> skipOccurrence(QUuid taskId) override;

    // The eight rule keys, every one present; a value that does not apply is null. Days are
    // UTC days.
    static QJsonObject seriesRuleFields(const RecurrenceRule& rule);

private:
    QCoro::Task<void> deleteOpenOccurrences(QUuid seriesId);

    SupabaseClient& client_;
};

}  // namespace velmora
