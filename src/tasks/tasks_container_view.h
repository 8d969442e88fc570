#pragma once
// The frame around a project's tasks: the list or the status board (the user default
// "tasksBoardMode"), a spinner or the "No tasks yet" placard while there is nothing to show, the
// "Add a task" bar along the bottom and the model's error line in one alert.
#include <QPointer>
#include <QWidget>

#include <memory>

#include "ui/themed.h"

class QLineEdit;
class QStackedLayout;

namespace velmora {

class ShellButton;
class Spinner;
class TaskBoardView;
class TaskDetailRepositoring;
class TaskListView;
class TaskListViewModel;
class UserDefaults;

// The empty project's placard: a symbol, a title and a line under it.
class TasksPlacard : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit TasksPlacard(QWidget* parent = nullptr);
    static inline const QString title = QStringLiteral("No tasks yet");
    static inline const QString description = QStringLiteral("Add your first task below.");
    static inline const QString symbol = QStringLiteral("checkmark.circle");

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TasksContainerView : public QWidget {
    Q_OBJECT
public:
    static inline const QString boardModeKey = QStringLiteral("tasksBoardMode");

    TasksContainerView(TaskListViewModel& viewModel, UserDefaults& defaults, QWidget* parent = nullptr,
                       std::shared_ptr<TaskDetailRepositoring> links = nullptr);

    bool boardMode() const { return boardMode_; }
    TaskListView* list() const { return list_; }
    TaskBoardView* board() const { return board_; }
    QLineEdit* field() const { return field_; }
    ShellButton* addButton() const { return add_; }
    Spinner* spinner() const { return spinner_; }
    TasksPlacard* placard() const { return placard_; }

    // Return in the field and "Add" alike: the text goes to quick add as typed, the field empties.
    void submit();

private:
    void followDefaults();
    void followState();
    void followField();

    QPointer<TaskListViewModel> viewModel_;
    UserDefaults& defaults_;
    std::shared_ptr<TaskDetailRepositoring> links_;
    bool boardMode_ = false;
    QWidget* content_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    TaskListView* list_ = nullptr;
    TaskBoardView* board_ = nullptr;
    Spinner* spinner_ = nullptr;
    TasksPlacard* placard_ = nullptr;
    QLineEdit* field_ = nullptr;
    ShellButton* add_ = nullptr;
};

}  // namespace velmora
