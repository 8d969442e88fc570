#pragma once
// The frame of a block of the task sheet: its title as the label on the left, the content
// beside it (first lines level), a faint divider below; and the sheet's one-line empty text.
#include <QWidget>

#include "ui/themed.h"
#include "ui/typography.h"

class QHBoxLayout;

namespace velmora {

class KitLabel;

struct DetailBlockStyle {
    double labelWidth = 96;
    double spacing = 10;
    double verticalPadding = 6;
    double dividerOpacity = 0.6;
    TextStyle labelFont = TextStyle::inter(12);

    static const DetailBlockStyle regular;
};

class DetailBlock : public Themed<QWidget> {
    Q_OBJECT
public:
    // `accessory` may be null; the block takes both widgets.
    DetailBlock(const QString& title, QWidget* accessory, QWidget* content, QWidget* parent = nullptr);
    QString title() const;
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const DetailBlockStyle& style_ = DetailBlockStyle::regular;
    KitLabel* title_;
    QWidget* content_;
};

class DetailEmpty : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit DetailEmpty(const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    KitLabel* label_;
};

}  // namespace velmora
