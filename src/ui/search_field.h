#pragma once
// The compact search field: a magnifying glass, a borderless text field and, while there is
// text, a clear button; on a surface-filled rounded rectangle with a line border. Two named
// looks: `FilterSearchField` for filter bars and `PageSearchField` for page toolbars.
#include <QString>
#include <QWidget>

#include <optional>

#include "ui/color.h"
#include "ui/themed.h"
#include "ui/typography.h"

class QLineEdit;
class QAbstractButton;

namespace velmora {

struct SearchFieldStyle {
    Color icon;
    FontWeight iconWeight;
    double iconSize;
    Color clearColor;
    double clearSize;
    std::optional<QString> clearTooltip;
    QString clearAccessibleName;
    double horizontalPadding;
    double verticalPadding;
    std::optional<double> fixedHeight;
    double radius;
    double spacing = 6;
    TextStyle font;

    static const SearchFieldStyle filter;
    static const SearchFieldStyle page;
};

class SearchField : public Themed<QWidget> {
    Q_OBJECT
public:
    SearchField(const SearchFieldStyle& style, const QString& prompt, double width, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return field_; }
    QAbstractButton* clearButton() const { return clear_; }

signals:
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paletteChanged() override;

private:
    void syncClear();

    const SearchFieldStyle& style_;
    QLineEdit* field_;
    QAbstractButton* clear_;
};

class FilterSearchField : public SearchField {
    Q_OBJECT
public:
    FilterSearchField(const QString& prompt, double width, QWidget* parent = nullptr)
        : SearchField(SearchFieldStyle::filter, prompt, width, parent) {}
};

class PageSearchField : public SearchField {
    Q_OBJECT
public:
    PageSearchField(const QString& prompt, double width, QWidget* parent = nullptr)
        : SearchField(SearchFieldStyle::page, prompt, width, parent) {}
};

}  // namespace velmora
