#pragma once
// The frame of a modal dialog, exactly `width` by `height`: a header (title, optional muted
// subtitle), a divider, a scrolling body, a divider and a footer row whose buttons sit at the
// trailing edge. It draws no background of its own; the caller presents it.
#include <QWidget>

#include <optional>

#include "ui/themed.h"

class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;

namespace velmora {

class KitLabel;

class DialogFrame : public Themed<QWidget> {
    Q_OBJECT
public:
    DialogFrame(const QString& title, const std::optional<QString>& subtitle, double width, double height,
                QWidget* parent = nullptr);

    // The body's column (spacing 16) and the footer's row (spacing 8, trailing).
    QVBoxLayout* body() const { return body_; }
    QHBoxLayout* footer() const { return footer_; }
    QScrollArea* scrollArea() const { return scroll_; }
    KitLabel* titleLabel() const { return title_; }
    KitLabel* subtitleLabel() const { return subtitle_; }

private:
    KitLabel* title_;
    KitLabel* subtitle_ = nullptr;
    QScrollArea* scroll_;
    QVBoxLayout* body_;
    QHBoxLayout* footer_;
};

// A one-pixel rule across, in the line colour.
class Divider : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velmora
