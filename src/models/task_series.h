#pragma once
// Repeating tasks: a series row of `task_series`, and the recurrence being edited on the task
// sheet, with its checks and its one-sentence summary.
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"

namespace velmora {

enum class RecurrenceFreq { daily, weekly, monthly, yearly };
enum class RecurrenceEndType { never, onDate, afterCount };

template <>
struct EnumTable<RecurrenceFreq> {
    static constexpr std::array values{EnumCase{RecurrenceFreq::daily, "daily"}, EnumCase{RecurrenceFreq::weekly, "weekly"},
                                       EnumCase{RecurrenceFreq::monthly, "monthly"}, EnumCase{RecurrenceFreq::yearly, "yearly"}};
    static constexpr RecurrenceFreq fallback = RecurrenceFreq::weekly;
};
template <>
struct EnumTable<RecurrenceEndType> {
    static constexpr std::array values{EnumCase{RecurrenceEndType::never, "never"},
                                       EnumCase{RecurrenceEndType::onDate, "on_date"},
                                       EnumCase{RecurrenceEndType::afterCount, "after_count"}};
    static constexpr RecurrenceEndType fallback = RecurrenceEndType::never;
};

// Weekday numbers: 0 = Sunday … 6 = Saturday. Days are held as midnight UTC.
struct TaskSeries {
    QUuid id;
    QUuid projectId;
    QString title;
    std::optional<QString> description;
    TaskPriority priority = TaskPriority::medium;
    RecurrenceFreq freq = RecurrenceFreq::weekly;
    qint64 recurInterval = 1;
    std::optional<QList<qint64>> byWeekday;  // none is kept apart from an empty list
    std::optional<qint64> byMonthday;
    QDateTime dtstart;
    RecurrenceEndType endType = RecurrenceEndType::never;
    std::optional<QDateTime> endDate;
    std::optional<qint64> occurrenceLimit;
    qint64 occurrencesMade = 0;
    bool active = true;
    std::optional<qint64> deadlineOffsetDays;
    std::optional<qint64> estimatedMinutes;
    QList<QUuid> defaultAssignees;
    std::optional<QString> timezone;

    static TaskSeries fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TaskSeries&, const TaskSeries&) = default;
};
size_t qHash(const TaskSeries& value, size_t seed = 0);

struct RecurrenceRule {
    RecurrenceFreq freq = RecurrenceFreq::weekly;
    qint64 interval = 1;
    QList<qint64> byWeekday;
    std::optional<qint64> byMonthday;
    QDateTime dtstart;
    RecurrenceEndType endType = RecurrenceEndType::never;
    std::optional<QDateTime> endDate;
    std::optional<qint64> occurrenceLimit;

    friend bool operator==(const RecurrenceRule&, const RecurrenceRule&) = default;

    static RecurrenceRule fromSeries(const TaskSeries& series);
    // Weekly on the weekday of `day` (a moment inside the first day, local time), from that day.
    static RecurrenceRule makeDefault(const QDateTime& day, const QTimeZone& zone = QTimeZone::systemTimeZone());

    // Why the rule cannot be saved, or none.
    std::optional<QString> validationMessage() const;
    // "Every 2 months on the 22nd, 6 times"; the end date in the locale's abbreviated style.
    QString summary(const QLocale& locale = QLocale::system(), const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
};
size_t qHash(const RecurrenceRule& value, size_t seed = 0);

// 1st, 2nd, 3rd, 4th, 11th, 21st, 101st, 111th
QString ordinal(qint64 n);

}  // namespace velmora
