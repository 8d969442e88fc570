#pragma once
// What the capture box offers when the hour asked for is already taken.
#include <QDateTime>
#include <QList>

#include "models/connected_busy.h"

namespace velmora::TakenHour {

struct Choices {
    qint64 index = 0;                   // the clashing item's position in the list that was checked
    QDateTime asked;                    // the start asked for
    qint64 minutes = 0;                 // the length asked for
    QList<ConnectedEvents::Busy> with;  // what already occupies that time
    QList<QDateTime> hours;             // the other starts offered instead
    friend bool operator==(const Choices&, const Choices&) = default;
};

}  // namespace velmora::TakenHour
