#pragma once
// The status board: four side-by-side status columns with one card per task. A click selects a
// card; dragging it to another column, or its context menu, changes the task's status. Cards of
// tasks that have just arrived in Done drop onto the column. `TaskBoardView` binds a board to a
// task list's view model.
//
//   StatusBoard    the self-contained board (columns' contents and two callbacks)
//   BoardColumn    one status column: header, cards, "Drop here", drop target
//   BoardCard      one task
//   TaskBoardView  a StatusBoard over TaskListViewModeling
#include <QGraphicsEffect>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "capture/dependency_marks.h"
#include "models/project_attachment.h"
#include "models/task_item.h"
#include "tasks/task_list_source.h"
#include "ui/animation.h"
#include "ui/color.h"
#include "ui/done_signs.h"
#include "ui/themed.h"
#include "ui/typography.h"

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velmora {

class DependencyMarksLoader;
class DependencyMarksView;
class KitLabel;
class PriorityDot;
class TaskDetailRepositoring;

struct BoardColumnStyle {
    double radius = 13;
    double padding = 10;
    double doneExtraTop = 12;
    double spacing = 10;
    double headerSpacing = 6;
    double headerPadding = 4;
    double dotSide = 8;
    double hintHeight = 60;
    double dotPitch = 16;
    double cut = 12;
    double darkOutlineWidth = 1;
    double targetedOpacity = 0.08;
    double doneTargetedOpacity = 0.12;
    TextStyle titleFont = TextStyle::inter(13, FontWeight::semibold);
    TextStyle countFont = TextStyle::inter(10).tabular();
    TextStyle hintFont = TextStyle::inter(10);

    static const BoardColumnStyle regular;
};

struct BoardCardStyle {
    double padding = 10;
    double spacing = 6;
    double radius = 11;
    double ringWidth = 2;
    double doneBorder = 1;
    double doneShadowOffset = 3;
    double kickerSize = 11.5;
    double tickSize = 16;
    int titleLines = 3;
    double doneTitleOpacity = 0.7;
    double shadowOpacity = 0.06;
    double shadowBlur = 2;
    double shadowDrop = 1;
    std::chrono::milliseconds strikeDelay{300};
    TextStyle titleFont = TextStyle::inter(11);
    TextStyle dateFont = TextStyle::inter(10);
    // The landing: from 95 %, tilted 3° counter-clockwise, 26 points higher and invisible.
    double landingScale = 0.95;
    double landingTilt = -3;
    double landingRise = 26;
    std::chrono::milliseconds landingPause{16};
    double springResponse = 0.45;
    double springDamping = 0.6;

    static const BoardCardStyle regular;
};

// Draws a card's pixels moved by its landing (progress 0: not landed, 1: in place).
class LandingEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit LandingEffect(const BoardCardStyle& style, QObject* parent = nullptr);
    void setProgress(double progress);
    double progress() const { return progress_; }
    QTransform transformAt(const QRectF& rect) const;
    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    const BoardCardStyle& style_;
    double progress_ = 1;
};

class BoardCard : public Themed<QWidget> {
    Q_OBJECT
public:
    BoardCard(const TaskItem& task, bool isSelected, const DependencyMarks& marks, std::optional<ProjectLabel> project,
              DoneArrivals& arrivals, QWidget* parent = nullptr);

    const TaskItem& task() const { return task_; }
    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);
    void setMarks(const DependencyMarks& marks);
    const std::optional<ProjectLabel>& project() const { return project_; }
    bool landed() const { return landed_; }
    double landing() const { return landing_.value(); }
    bool hasPriorityDot() const { return dot_ != nullptr; }
    // The due line shown ("12 Mar" in the locale's order), none without a deadline.
    std::optional<QString> dueText() const;
    Color dueColor() const;
    DependencyMarksView* marksView() const { return marksView_; }
    // Done cards stay light whatever the app's appearance.
    ColorScheme scheme() const;

    static QString dueText(const QDateTime& deadline, const QLocale& locale = QLocale());
    // The drag payload: the upper-case UUID as plain text.
    static QMimeData* dragPayload(const QUuid& taskId);
    // Fills the card's context menu.
    void fillMenu(QMenu& menu);

signals:
    void clicked(const QUuid& taskId);
    void statusChosen(const QUuid& taskId, TaskStatus status);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void appear();
    QCoro::Task<void> land();

    const BoardCardStyle& style_ = BoardCardStyle::regular;
    TaskItem task_;
    bool isSelected_;
    std::optional<ProjectLabel> project_;
    DoneArrivals& arrivals_;
    bool landed_ = true;
    bool appeared_ = false;
    AnimatedValue landing_;
    LandingEffect* effect_ = nullptr;
    TaskTickMark* tick_ = nullptr;
    StruckTitle* title_ = nullptr;
    PriorityDot* dot_ = nullptr;
    DependencyMarksView* marksView_ = nullptr;
    std::optional<QPoint> pressAt_;
    bool dragging_ = false;
};

class BoardColumn : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Content {
        QList<TaskItem> tasks;
        std::optional<QUuid> selectedId;
        QHash<QUuid, DependencyMarks> marks;
        QHash<QUuid, QString> nameByProject;
        QHash<QUuid, QString> colorByProject;
    };

    BoardColumn(TaskStatus status, DoneArrivals& arrivals, QWidget* parent = nullptr);

    TaskStatus status() const { return status_; }
    // Rebuilds only the cards whose task changed; the others are kept and updated in place.
    void setContent(const Content& content);
    void setMarks(const QHash<QUuid, DependencyMarks>& marks);
    void setColumnWidth(double width);
    bool isTargeted() const { return isTargeted_; }
    QList<BoardCard*> cards() const;
    BoardCard* card(const QUuid& taskId) const { return cards_.value(taskId); }
    QString title() const;
    QString countText() const;
    bool showsHint() const;

    // The task a drop carries: the first item, read as a UUID; none refuses the drop.
    static std::optional<QUuid> droppedTaskId(const QStringList& items);
    // The text items of a drop.
    static QStringList textItems(const QMimeData& data);
    // Reports a drop of these items; false when refused.
    bool drop(const QStringList& items);

    static std::optional<ProjectLabel> projectLabel(const TaskItem& task, const QHash<QUuid, QString>& nameByProject,
                                                    const QHash<QUuid, QString>& colorByProject);

signals:
    void dropped(const QUuid& taskId);
    void moved(const QUuid& taskId, TaskStatus status);
    void selected(const QUuid& taskId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paletteChanged() override;

private:
    void setTargeted(bool targeted);
    BoardCard* makeCard(const TaskItem& task, const Content& content);

    const BoardColumnStyle& style_ = BoardColumnStyle::regular;
    TaskStatus status_;
    DoneArrivals& arrivals_;
    bool isTargeted_ = false;
    QHash<QUuid, BoardCard*> cards_;
    QList<QUuid> order_;
    QVBoxLayout* layout_;
    QVBoxLayout* cardsLayout_;
    QWidget* dot_ = nullptr;
    KitLabel* title_;
    KitLabel* count_;
    KitLabel* hint_;
};

class StatusBoard : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double minColumnWidth = 260;
    static constexpr double maxColumnWidth = 360;
    static constexpr double gap = 16;

    explicit StatusBoard(QWidget* parent = nullptr, std::shared_ptr<TaskDetailRepositoring> links = nullptr);
    ~StatusBoard() override;

    // (board − 32 − 16·(n − 1)) / n, kept within 260–360; 260 when that is not a positive number.
    static double columnWidth(double boardWidth, qsizetype groups);

    void setGroups(const QList<TaskStatusGroup>& groups);
    void setSelectedId(std::optional<QUuid> selectedId);
    void setProjects(const QHash<QUuid, QString>& nameByProject, const QHash<QUuid, QString>& colorByProject);
    void setOnSelect(std::function<void(QUuid)> onSelect) { onSelect_ = std::move(onSelect); }
    void setOnSetStatus(std::function<void(QUuid, TaskStatus)> onSetStatus) { onSetStatus_ = std::move(onSetStatus); }

    const QList<BoardColumn*>& columns() const { return columns_; }
    DoneArrivals& arrivals() { return arrivals_; }
    const QHash<QUuid, DependencyMarks>& marks() const { return marks_; }
    DependencyMarksLoader& marksLoader() const { return *loader_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void setMarks(QHash<QUuid, DependencyMarks> marks);
    void layoutColumns();

    QList<TaskStatusGroup> groups_;
    std::optional<QUuid> selectedId_;
    QHash<QUuid, QString> nameByProject_, colorByProject_;
    std::function<void(QUuid)> onSelect_;
    std::function<void(QUuid, TaskStatus)> onSetStatus_;
    DoneArrivals arrivals_;
    QHash<QUuid, DependencyMarks> marks_;
    DependencyMarksLoader* loader_;
    QScrollArea* scroll_;
    QWidget* row_;
    QBoxLayout* rowLayout_;
    QList<BoardColumn*> columns_;
};

class TaskBoardView : public QWidget {
    Q_OBJECT
public:
    explicit TaskBoardView(TaskListViewModeling& viewModel, QWidget* parent = nullptr,
                           std::shared_ptr<TaskDetailRepositoring> links = nullptr);
    StatusBoard* board() const { return board_; }

    // The one selected task, none for no or several selected.
    static std::optional<QUuid> singleSelection(const QSet<QUuid>& selection);

private:
    void sync();

    QPointer<TaskListViewModeling> viewModel_;
    StatusBoard* board_;
};

}  // namespace velmora
