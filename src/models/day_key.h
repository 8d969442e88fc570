#pragma once
// Day keys name one calendar day as text, "%04d-%02d-%02d", always in a zone the caller gives.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace velmora {

// The day of the instant in the zone: 2025-03-08 for 00:30 in Rome on the 8th, 2025-03-07 for
// the same instant in UTC.
QString dayKeyString(const QDateTime& instant, const QTimeZone& zone);

}  // namespace velmora
