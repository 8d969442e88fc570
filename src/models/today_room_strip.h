#pragma once
// The time strip the today room draws above its choices: the span of the day it shows, the
// now mark, and the day's blocks and calls. The today room's flow keeps it as
// `TodayRoomFlow::Strip`.
#include <QList>

#include "models/coach_plan.h"

namespace velmora {

struct TodayRoomFlowStrip {
    qint64 start = 540;  // minutes of the day
    qint64 end = 1080;
    qint64 now = 540;
    QList<CoachPlan::Interval> blocks;
    QList<CoachPlan::Interval> calls;

    friend bool operator==(const TodayRoomFlowStrip&, const TodayRoomFlowStrip&) = default;
};

}  // namespace velmora
