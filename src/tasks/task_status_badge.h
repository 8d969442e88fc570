#pragma once
// A compact pill showing a task's status in its colour. Given a change action it becomes a menu
// button ("Status: Review. Click to change it") whose menu holds the four status items.
#include <QWidget>

#include <functional>

#include "foundation/shared_enums.h"
#include "ui/color.h"
#include "ui/themed.h"
#include "ui/typography.h"

namespace velmora {

struct TaskStatusBadgeStyle {
    double dot = 5;
    double spacing = 4;
    double horizontalInset = 7;
    double verticalInset = 2;
    double fillOpacity = 0.14;
    double chevronSize = 7;
    double chevronOpacity = 0.5;
    TextStyle font = ShellFont::caption;

    static const TaskStatusBadgeStyle regular;
};

// The colour every task view gives a status.
Color taskStatusColor(TaskStatus status);

class TaskStatusBadge : public Themed<QWidget> {
    Q_OBJECT
public:
    using OnChange = std::function<void(TaskStatus)>;

    explicit TaskStatusBadge(TaskStatus status, OnChange onChange = {}, QWidget* parent = nullptr);
    void setStatus(TaskStatus status);
    TaskStatus status() const { return status_; }
    bool isInteractive() const { return bool(onChange_); }
    // "Status: Review. Click to change it"; empty without an action.
    static QString helpText(TaskStatus status);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void followStatus();

    const TaskStatusBadgeStyle& style_ = TaskStatusBadgeStyle::regular;
    TaskStatus status_;
    OnChange onChange_;
};

}  // namespace velmora
