#include "tasks/task_status_menu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

#include "ui/palette.h"
#include "ui/symbols.h"

namespace velmora {

using namespace Qt::StringLiterals;

QString taskStatusLabel(TaskStatus status) {
    switch (status) {
    case TaskStatus::todo: return u"To do"_s;
    case TaskStatus::inProgress: return u"In progress"_s;
    case TaskStatus::review: return u"Review"_s;
    case TaskStatus::done: return u"Done"_s;
    }
    return {};
}

void TaskStatusMenuItems::addTo(QMenu& menu) const {
    for (TaskStatus status : taskStatusOrder) {
        QAction* action = menu.addAction(taskStatusLabel(status));
        if (status == current) {
            const double side = Symbols::sideFor(13);
            action->setIcon(QIcon(Symbols::pixmap(u"checkmark"_s, side, menu.devicePixelRatioF(), ShellPalette::ink.resolve())));
            continue;  // the current status stays enabled; choosing it changes nothing
        }
        QObject::connect(action, &QAction::triggered, &menu, [onChange = onChange, status] {
            if (onChange) onChange(status);
        });
    }
}

}  // namespace velmora
