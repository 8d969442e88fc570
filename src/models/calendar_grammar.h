#pragma once
// One load of calendar items indexed for cheap lookups: the item of a block, event or slot, and
// the blocks that lie inside a slot, earliest first. Never changes once built.
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "models/calendar_item.h"

namespace velmora {

struct CalendarBlock;

class CalendarGrammar {
public:
    CalendarGrammar() = default;
    explicit CalendarGrammar(const QList<CalendarItem>& items);
    // The grammar of no items, shared.
    static const CalendarGrammar& empty();

    const QHash<QString, CalendarItem>& byId() const { return byId_; }
    const QHash<QUuid, QList<QUuid>>& contained() const { return contained_; }

    std::optional<CalendarItem> block(const QUuid& id) const;
    std::optional<CalendarItem> event(const QUuid& id) const;
    std::optional<CalendarItem> slot(const QUuid& id) const;
    std::optional<QUuid> slotOfBlock(const QUuid& id) const;

    static std::optional<CalendarItem> blockItem(const CalendarBlock& block, const CalendarGrammar& grammar);
    static std::optional<QUuid> containerSlotId(const CalendarBlock& block, const CalendarGrammar& grammar);

    friend bool operator==(const CalendarGrammar&, const CalendarGrammar&) = default;

private:
    std::optional<CalendarItem> find(QStringView prefix, const QUuid& id) const;

    QHash<QString, CalendarItem> byId_;
    QHash<QUuid, QList<QUuid>> contained_;
};

}  // namespace velmora
