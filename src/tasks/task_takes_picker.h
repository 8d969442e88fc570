#pragma once
// The dropdown content that sets how long a task should take: preset keys, a typed length, the
// progress against the estimate and "No estimate". Every choice reports the new estimate
// through `minutesChosen` and then asks to close.
#include <QList>
#include <QWidget>

#include <optional>

#include "ui/themed.h"

namespace velmora {

class PickerField;

class TaskTakesPicker : public Themed<QWidget> {
    Q_OBJECT
public:
    TaskTakesPicker(std::optional<qint64> minutes, qint64 minutesIn, QList<qint64> presets, QWidget* parent = nullptr);

    static std::optional<QString> progressText(std::optional<qint64> estimate, qint64 minutesIn);
    void choose(std::optional<qint64> minutes);
    void submitTyped();
    PickerField* typedField() const { return field_; }

signals:
    void minutesChosen(std::optional<qint64> minutes);
    void closeRequested();

private:
    std::optional<qint64> minutes_;
    PickerField* field_;
};

}  // namespace velmora
