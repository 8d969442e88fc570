#include "foundation/shared_enums.h"

namespace velmora {

QString label(TaskStatus status) {
    switch (status) {
    case TaskStatus::todo: return QStringLiteral("To do");
    case TaskStatus::inProgress: return QStringLiteral("In progress");
    case TaskStatus::review: return QStringLiteral("Review");
    case TaskStatus::done: return QStringLiteral("Done");
    }
    return {};
}

}  // namespace velmora
