#pragma once
// The app's segmented control: a row of options in one rounded bar; the option whose value
// equals the selection is chosen. Two looks: `ink` (the chosen option a pill in ink, bordered
// bar) and `tabs` (the chosen option a raised surface card, borderless bar). The selection
// lives with the caller: clicking a segment emits `selectionAssigned` with its value (also when
// it is already chosen); the caller stores it and calls `setSelection`.
#include <QVariant>
#include <QWidget>

#include <optional>

#include "ui/color.h"
#include "ui/painting.h"
#include "ui/themed.h"
#include "ui/typography.h"

class QHBoxLayout;

namespace velmora {

class SegmentedChoice : public Themed<QWidget> {
    Q_OBJECT
public:
    enum class Style { ink, tabs };

    struct Option {
        QVariant value;
        QString label;
        std::optional<QString> icon;
    };

    // The measures and colours of one look.
    struct Look {
        double barInset;
        Color barBorder;
        double segmentVerticalPadding;
        Color onFill;
        Color onText;
        FontWeight onWeight;
        BlurredShadow onShadow;

        static const Look& of(Style style);
    };
    static constexpr double barRadius = 9;
    static constexpr double segmentRadius = 6;
    static constexpr double segmentSpacing = 2;
    static constexpr double segmentSidePadding = 10;
    static constexpr double iconSpacing = 5;
    static constexpr double iconSize = 10;

    SegmentedChoice(QList<Option> options, Style style, QWidget* parent = nullptr);

    void setSelection(const QVariant& value);
    const QVariant& selection() const { return selection_; }
    void setHelp(const std::optional<QString>& help);
    const QList<Option>& options() const { return options_; }
    Style style() const { return style_; }
    // Whether the option at `index` is drawn as chosen.
    bool isOn(int index) const;
    QWidget* segment(int index) const;

signals:
    void selectionAssigned(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Option> options_;
    Style style_;
    QVariant selection_;
    QList<QWidget*> segments_;
};

}  // namespace velmora
