#pragma once
// A task's rich note document as the sheet fetched it: handed from the sheet's detail model to
// the list's copy of the task once it has arrived.
#include <QUuid>

#include <optional>

#include "models/rich_text.h"

namespace velmora {

struct TaskRichNote {
    QUuid taskId;
    std::optional<JSONValue> document;  // none when the task has no rich note

    friend bool operator==(const TaskRichNote&, const TaskRichNote&) = default;
};

}  // namespace velmora
