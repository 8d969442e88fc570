#include "capture/quick_day.h"

namespace velmora {

QDateTime dateOf(QuickDay day, const QDateTime& instant, const Calendar& calendar) {
    const QDateTime today = calendar.startOfDay(instant);
    switch (day) {
    case QuickDay::today:
        return today;
    case QuickDay::tomorrow:
        return calendar.adding(1, CalendarUnit::day, today).value_or(today);
    case QuickDay::nextWeek: {
        QDateTime cursor = today;
        // Seven steps always reach a Monday; a calendar that cannot step stays on today.
        for (int step = 0; step < 7; ++step) {
            const auto next = calendar.adding(1, CalendarUnit::day, cursor);
            if (!next) return today;
            cursor = *next;
            if (calendar.weekday(cursor) == 2) return cursor;
        }
        return cursor;
    }
    }
    return today;
}

}  // namespace velmora
