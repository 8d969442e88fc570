#include "tasks/project_tasks_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/user_defaults.h"
#include "tasks/tasks_container_view.h"
#include "ui/page_header.h"
#include "ui/segmented_choice.h"

namespace velmora {

using namespace Qt::StringLiterals;

ProjectTasksPage::ProjectTasksPage(const QString& projectName, TaskListViewModel& viewModel, UserDefaults& defaults,
                                   QWidget* parent, std::shared_ptr<TaskDetailRepositoring> links)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new PageHeader(projectName, std::nullopt, this);
    header->setContentsMargins(24, 20, 24, 12);
    mode_ = new SegmentedChoice({{false, u"List"_s, u"list.bullet"_s}, {true, u"Board"_s, u"square.grid.2x2"_s}},
                                SegmentedChoice::Style::ink, header);
    mode_->setSelection(defaults.boolean(TasksContainerView::boardModeKey));
    header->actions()->addWidget(mode_);
    connect(mode_, &SegmentedChoice::selectionAssigned, this, [this, &defaults](const QVariant& value) {
        defaults.setValue(TasksContainerView::boardModeKey, value.toBool());
        mode_->setSelection(value);
    });
    layout->addWidget(header);
    container_ = new TasksContainerView(viewModel, defaults, this, std::move(links));
    layout->addWidget(container_, 1);
}

}  // namespace velmora
