#pragma once
// A form control with its label (headline) and an optional hint (callout, muted) above it.
#include <QWidget>

#include <optional>

#include "ui/themed.h"

namespace velmora {

class KitLabel;

class LabeledField : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double spacing = 6;
    static constexpr double headerSpacing = 5;

    LabeledField(const QString& label, const std::optional<QString>& hint, QWidget* content, QWidget* parent = nullptr);

    KitLabel* label() const { return label_; }
    KitLabel* hint() const { return hint_; }
    QWidget* content() const { return content_; }

private:
    KitLabel* label_;
    KitLabel* hint_ = nullptr;
    QWidget* content_;
};

}  // namespace velmora
