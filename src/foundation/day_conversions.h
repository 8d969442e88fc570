#pragma once
// Date-only values: the backend keeps some columns as calendar days, which we hold as the
// instant of midnight UTC on that day. Showing one naively west of UTC would land on the
// previous evening, so every read and write of such a day converts through these helpers.
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

namespace velmora {

// Writes and reads day keys "yyyy-MM-dd" (calendar year, Western digits) in one time zone,
// whatever the user's locale.
class DayFormatter {
public:
    explicit DayFormatter(QTimeZone zone) : zone_(std::move(zone)) {}
    const QTimeZone& timeZone() const { return zone_; }
    // The calendar day that contains `instant` in this zone.
    QString format(const QDateTime& instant) const;
    // The first instant of that day in this zone; none when the text is not a day key.
    std::optional<QDateTime> parse(QStringView text) const;

private:
    QTimeZone zone_;
};

DayFormatter makeDayFormatter(const QTimeZone& zone);
const DayFormatter& utcDayFormatter();

// A stored day (midnight UTC) to the start of the same calendar day in the user's zone.
QDateTime utcDayToLocalMidnight(const QDateTime& storedDay, const QTimeZone& userZone = QTimeZone::systemTimeZone());
// The calendar day containing `instant` in `zone`, as a stored day (midnight UTC).
QDateTime localDayToUtcMidnight(const QDateTime& instant, const QTimeZone& zone);

}  // namespace velmora
