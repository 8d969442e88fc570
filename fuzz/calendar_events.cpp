// A REST reply of calendar events, with guests and their answers.
#include "fuzz_support.h"
#include "models/calendar_event.h"

VELMORA_FUZZ_RECORD(QList<velmora::CalendarEvent>)
