#include "capture/capture_mode.h"

#include "foundation/hashing.h"

namespace velmora {
using namespace Qt::StringLiterals;

size_t qHash(CaptureMode mode, size_t seed) { return rawTextHash(mode, seed); }

const QList<CaptureModeHint>& CaptureModeHint::all() {
    static const QList<CaptureModeHint> hints{
        {CaptureMode::edit,
         u"Change many at once"_s,
         u"One line edits every task that matches. You see the count and confirm first, with undo."_s,
         {u"set the deadline friday for all tasks"_s, u"mark my tasks complete"_s, u"high priority for everything overdue"_s}},
        {CaptureMode::calendar,
         u"Plan your day"_s,
         u"Pack your tasks into free time, or clear a stretch of the calendar, in a sentence."_s,
         {u"plan my tasks this afternoon"_s, u"free up tomorrow morning"_s, u"book 20 min with a teammate"_s}},
    };
    return hints;
}

}  // namespace velmora
