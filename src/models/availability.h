#pragma once
// A person's bookable hours: weekly windows and exceptions for single days. Times of day are
// whole minutes since midnight in memory and "HH:MM:SS" texts on the backend.
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

// "09:30:00" → 570; malformed text gives 0.
qint64 minutesFromTimeText(QStringView text);
// 570 → "09:30:00"; nothing wraps at midnight (1440 → "24:00:00").
QString timeTextFromMinutes(qint64 minutes);

struct AvailabilityRule {
    QUuid id;
    QUuid userId;
    qint64 dayOfWeek = 0;  // 0 = Sunday … 6 = Saturday
    qint64 startMinutes = 0;
    qint64 endMinutes = 0;

    QString rangeLabel() const;  // "09:00 – 17:30"

    static AvailabilityRule fromJson(const JsonIn& in);
    // The backend write form: no "id", the backend assigns it.
    void toJson(JsonOut& out) const;
    // The form the app keeps for its own later reading, with "id".
    void toSnapshotJson(JsonOut& out) const;
    friend bool operator==(const AvailabilityRule&, const AvailabilityRule&) = default;
};
size_t qHash(const AvailabilityRule& value, size_t seed = 0);

struct AvailabilityOverride {
    QUuid id;
    QUuid userId;
    QString date;  // "yyyy-MM-dd" as the backend keeps it
    bool isUnavailable = true;
    std::optional<qint64> startMinutes;
    std::optional<qint64> endMinutes;

    QString label() const;  // "10:00 to 14:00" or "Not available"
    // The start of that day in the given zone; none when the text does not hold three numbers.
    std::optional<QDateTime> dayIn(const QTimeZone& zone) const;

    static AvailabilityOverride fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    void toSnapshotJson(JsonOut& out) const;
    friend bool operator==(const AvailabilityOverride&, const AvailabilityOverride&) = default;
};
size_t qHash(const AvailabilityOverride& value, size_t seed = 0);

}  // namespace velmora
