#pragma once
// The coach's small texts. Pure functions, safe on any thread.
#include <QString>

namespace velmora {

// n ÷ 60, ":", then n mod 60 with two digits: 540 gives "9:00" (a clock time from minutes of
// the day), 75 gives "1:15" (minutes and seconds).
QString formatMinutesSeconds(qint64 n);

}  // namespace velmora
