#pragma once
// The typed when-field of the time rail: a place held for it. It only carries its `isOpen`
// flag, which the rail reads to hide its list of times while the field's week is open.
#include <QWidget>

#include <optional>

namespace velmora {

class TaskTimeModel;

class TaskWhenField : public QWidget {
    Q_OBJECT
public:
    TaskWhenField(TaskTimeModel* model, std::optional<qint64> estimate, QWidget* parent = nullptr)
        : QWidget(parent), model_(model), estimate_(estimate) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool isOpen() const { return isOpen_; }
    void setOpen(bool open) {
        if (open == isOpen_) return;
        isOpen_ = open;
        emit isOpenChanged(open);
    }
    QSize sizeHint() const override { return {0, 0}; }

signals:
    void isOpenChanged(bool open);

private:
    TaskTimeModel* model_;
    std::optional<qint64> estimate_;
    bool isOpen_ = false;
};

}  // namespace velmora
