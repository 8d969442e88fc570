#pragma once
// The quick choices of a day that the inbox's triage rows and the calendar's fan menu offer as
// buttons, in this order.
#include <QDateTime>

#include <array>

#include "foundation/calendar.h"
#include "foundation/enum_table.h"

namespace velmora {

enum class QuickDay { today, tomorrow, nextWeek };

template <>
struct EnumTable<QuickDay> {
    static constexpr std::array values{EnumCase{QuickDay::today, "today"}, EnumCase{QuickDay::tomorrow, "tomorrow"},
                                       EnumCase{QuickDay::nextWeek, "nextWeek"}};
};

// The start of the day the choice stands for, seen from the instant: today, tomorrow (today when
// the calendar cannot add the day), or the first Monday after today (a week on from a Monday).
QDateTime dateOf(QuickDay day, const QDateTime& instant, const Calendar& calendar);

}  // namespace velmora
