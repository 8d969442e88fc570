#pragma once
// The backend's date forms. Replies carry timestamps with or without a fraction of a second
// and day-only texts; all are read as instants in UTC.
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// Reads, in order: "yyyy-MM-ddTHH:mm:ss.fff…", then "yyyy-MM-ddTHH:mm:ss", then a day split at
// "-" into exactly three whole numbers. A timestamp without a zone designator is UTC; one with
// an offset ("+05:00") is read as the instant it names. None when no form reads the text.
std::optional<QDateTime> tryParseBackendDate(QStringView text);
// The same, throwing JsonDecodeError "Unrecognised date format: <text>" when nothing reads it.
QDateTime parseBackendDate(QStringView text);

// 2025-03-01T09:30:00Z
QString formatBackendDate(const QDateTime& instant);
// 2025-03-01T09:30:00.250Z
QString formatBackendDateMillis(const QDateTime& instant);

// Stands in for a timestamp the backend left out: earlier than every real date.
QDateTime distantPast();

}  // namespace velmora
