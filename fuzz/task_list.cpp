// A REST reply of tasks with their assignees (and the assignees' profiles).
#include "fuzz_support.h"
#include "models/task_item.h"

VELMORA_FUZZ_RECORD(QList<velmora::TaskItem>)
