#include "tasks/task_sheet_slots.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
QHash<int, TaskSheetSlots::Factory>& factories() {
    static QHash<int, TaskSheetSlots::Factory> table;
    return table;
}
}  // namespace

void TaskSheetSlots::setFactory(TaskSheetSlot slot, Factory factory) { factories().insert(int(slot), std::move(factory)); }

TaskSheetSlots::Factory TaskSheetSlots::factory(TaskSheetSlot slot) { return factories().value(int(slot)); }

QString TaskSheetSlots::name(TaskSheetSlot slot) {
    switch (slot) {
    case TaskSheetSlot::factsRow: return u"factsRow"_s;
    case TaskSheetSlot::focusControl: return u"focusControl"_s;
    case TaskSheetSlot::focusNote: return u"focusNote"_s;
    case TaskSheetSlot::callQuote: return u"callQuote"_s;
    case TaskSheetSlot::noteEditor: return u"noteEditor"_s;
    case TaskSheetSlot::checklist: return u"checklist"_s;
    case TaskSheetSlot::dependencies: return u"dependencies"_s;
    case TaskSheetSlot::subtasks: return u"subtasks"_s;
    case TaskSheetSlot::attachments: return u"attachments"_s;
    case TaskSheetSlot::recurrenceRow: return u"recurrenceRow"_s;
    case TaskSheetSlot::calendarRail: return u"calendarRail"_s;
    case TaskSheetSlot::aiRun: return u"aiRun"_s;
    case TaskSheetSlot::comments: return u"comments"_s;
    }
    return {};
}

TaskSheetSlots::Openers& TaskSheetSlots::openers() {
    static Openers table;
    return table;
}

}  // namespace velmora
