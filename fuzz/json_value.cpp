// Any JSON text through the strict reader; what it accepts the writer gives back as text the
// reader accepts again, the same value.
#include "fuzz_support.h"
#include "foundation/json_value.h"

VELMORA_FUZZ_RECORD(velmora::JSONValue)
