#pragma once
// Where other parts of the app plug into the task sheet: each slot is a place in the sheet that
// a factory registered under its name fills with a widget (the facts row, the time rail, the
// note editor, the sections, the AI run panel, the focus views); a slot without a factory shows
// the sheet's own plain stand-in or nothing. The dependency coach and the knowledge sheet are
// opened through `openers`.
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

#include "capture/dependency_coach.h"

namespace velmora {

class TaskDetailView;
class TaskDetailViewModel;
class TaskListViewModeling;
class SheetDropdown;

enum class TaskSheetSlot {
    factsRow,      // under the header
    focusControl,  // the start-focus control beside "Mark done"
    focusNote,     // under the dependency bar
    callQuote,     // first of the sections
    noteEditor,    // inside "Description", once the note has arrived
    checklist,
    dependencies,
    subtasks,
    attachments,
    recurrenceRow,  // first line of "Details"
    calendarRail,   // top of the side column
    aiRun,          // above the comments in the activity panel
    comments,       // the activity panel's conversation
};

// What a slot's widget may reach. The sheet outlives the widgets it hosts.
struct TaskSheetSlotContext {
    TaskDetailView& sheet;
    TaskDetailViewModel& detail;
    TaskListViewModeling* list;  // none when the sheet was opened without a list
    SheetDropdown& dropdown;
};

class TaskSheetSlots {
public:
    using Factory = std::function<QWidget*(const TaskSheetSlotContext&)>;
    static void setFactory(TaskSheetSlot slot, Factory factory);
    static Factory factory(TaskSheetSlot slot);
    static QString name(TaskSheetSlot slot);

    struct Openers {
        // Opens the dependency coach on a side over the sheet.
        std::function<void(TaskDetailView&, DependencyCoach::Side)> dependencyCoach;
        // Opens "Save to Knowledge Base" with the note's text; `closed` runs when it goes.
        std::function<void(TaskDetailView&, const QString& noteText, std::function<void()> closed)> knowledgeSheet;
    };
    static Openers& openers();
};

}  // namespace velmora
