#include "models/calendar_grammar.h"

#include <algorithm>
#include <vector>

#include "foundation/uuid_text.h"
#include "models/calendar_block.h"

namespace velmora {
using namespace Qt::StringLiterals;

CalendarGrammar::CalendarGrammar(const QList<CalendarItem>& items) {
    QHash<QUuid, std::vector<const CalendarItem*>> inSlots;
    for (const CalendarItem& item : items) {
        byId_.insert(item.id, item);
        if (item.kind != CalendarItemKind::block) continue;
        if (const std::optional<QUuid> slot = item.containerSlotId()) inSlots[*slot].push_back(&item);
    }
    for (auto it = inSlots.begin(); it != inSlots.end(); ++it) {
        std::stable_sort(it->begin(), it->end(), [](const CalendarItem* a, const CalendarItem* b) { return a->startAt < b->startAt; });
        QList<QUuid>& ids = contained_[it.key()];
        for (const CalendarItem* item : *it) ids.append(item->refId);
    }
}

const CalendarGrammar& CalendarGrammar::empty() {
    static const CalendarGrammar grammar;
    return grammar;
}

std::optional<CalendarItem> CalendarGrammar::find(QStringView prefix, const QUuid& id) const {
    if (byId_.isEmpty()) return std::nullopt;
    const auto found = byId_.constFind(prefix.toString() + uuidLower(id));
    if (found == byId_.cend()) return std::nullopt;
    return *found;
}

std::optional<CalendarItem> CalendarGrammar::block(const QUuid& id) const { return find(u"block-", id); }
std::optional<CalendarItem> CalendarGrammar::event(const QUuid& id) const { return find(u"event-", id); }
std::optional<CalendarItem> CalendarGrammar::slot(const QUuid& id) const { return find(u"slot-", id); }

std::optional<QUuid> CalendarGrammar::slotOfBlock(const QUuid& id) const {
    const std::optional<CalendarItem> item = block(id);
    return item ? item->containerSlotId() : std::nullopt;
}

std::optional<CalendarItem> CalendarGrammar::blockItem(const CalendarBlock& block, const CalendarGrammar& grammar) {
    return grammar.block(block.id);
}

std::optional<QUuid> CalendarGrammar::containerSlotId(const CalendarBlock& block, const CalendarGrammar& grammar) {
    return grammar.slotOfBlock(block.id);
}

}  // namespace velmora
