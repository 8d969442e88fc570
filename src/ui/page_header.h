#pragma once
// The title row at the top of a page: the title (Inter 22 bold), an optional subtitle of up to
// two lines, and trailing actions kept at their ideal size.
#include <QWidget>

#include <optional>

#include "ui/themed.h"
#include "ui/typography.h"

class QHBoxLayout;

namespace velmora {

class KitLabel;

class PageHeader : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr TextStyle titleStyle = TextStyle::inter(22, FontWeight::bold).tracked(-0.4);

    PageHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr);

    // The actions' row (spacing 8); add buttons to it.
    QHBoxLayout* actions() const { return actions_; }
    KitLabel* titleLabel() const { return title_; }
    KitLabel* subtitleLabel() const { return subtitle_; }

private:
    KitLabel* title_;
    KitLabel* subtitle_ = nullptr;
    QHBoxLayout* actions_;
};

}  // namespace velmora
