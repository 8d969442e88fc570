#pragma once
// The who's-free vocabulary of working hours: windows of a day and one-day changes of a
// person's hours. Minutes count from local midnight (540 is 09:00).
#include <QString>

#include <optional>

namespace velmora::WhosFree {

struct Window {
    qint64 start = 0;
    qint64 end = 0;

    friend bool operator==(const Window&, const Window&) = default;
};

struct HoursOverride {
    QString date;  // day key, "yyyy-MM-dd"
    bool isUnavailable = false;
    std::optional<qint64> startMinutes;  // an extra window, when both are set
    std::optional<qint64> endMinutes;

    friend bool operator==(const HoursOverride&, const HoursOverride&) = default;
};

}  // namespace velmora::WhosFree
