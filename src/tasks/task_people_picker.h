#pragma once
// Who is on a task: the members of the task's workspace, put on or taken off with one click,
// and below them, workspace by workspace, people of the user's other workspaces, a click on
// whom moves the task there and puts them on it. The picker shows what the sheet hands it
// (setPeople) and hands every change back through its Actions.
#include <QList>
#include <QUuid>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "models/task_assignee.h"
#include "models/workspace.h"
#include "ui/themed.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace velmora {

class TaskPeoplePicker : public Themed<QWidget> {
    Q_OBJECT
public:
    // Another workspace of the user, seen from the task.
    struct Place {
        Workspace workspace;
        QList<WorkspaceMember> members;
        QList<WorkspaceMember> newcomers;
    };
    struct People {
        QList<WorkspaceMember> members;
        QList<TaskAssignee> assignees;
        std::optional<QUuid> currentUserId;
        QList<Place> elsewhere;
    };
    struct Actions {
        std::function<QCoro::Task<void>()> loadElsewhere;
        std::function<QCoro::Task<void>(QUuid userId)> addAssignee;
        std::function<QCoro::Task<void>(QUuid userId)> removeAssignee;
        std::function<QCoro::Task<std::optional<QUuid>>(WorkspaceMember person, Place place)> moveToWorkspace;
    };

    TaskPeoplePicker(People people, Actions actions, QWidget* parent = nullptr);

    // The pure rules: the members in rank and name order, the search, the groups.
    static QString nameOf(const WorkspaceMember& member);
    static QList<WorkspaceMember> ordered(const People& people);
    static bool matches(const WorkspaceMember& member, const QString& query);
    static QList<std::pair<Place, QList<WorkspaceMember>>> groups(const People& people, const QString& query);
    static QString tooltip(bool isOn, bool isSelf);

    void setPeople(People people);
    void setQuery(const QString& query);
    bool showsSearch() const;
    QString searchPlaceholder() const;
    qsizetype rowCount() const;

    void clickMember(const WorkspaceMember& member);
    void clickPerson(const WorkspaceMember& person, const Place& place);

signals:
    void moved(QUuid projectId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    People people_;
    Actions actions_;
    QString query_;
    QWidget* searchBox_;
    QLineEdit* search_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listColumn_;
    bool loadedElsewhere_ = false;
};

}  // namespace velmora
