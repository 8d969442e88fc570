#pragma once
// The common look of the task sheet's blocks: a block with its title and an accessory at the
// trailing end over its content; the one-line empty text; a small capsule stating a fact; and a
// labelled line of a list of facts. None keeps state or acts: actions belong to their users.
#include <QAbstractButton>
#include <QWidget>

#include "ui/color.h"
#include "ui/themed.h"
#include "ui/typography.h"

class QHBoxLayout;

namespace velmora {

class KitLabel;

struct DetailBlockStyle {
    double spacing = 8;  // header row to content, and inside the header row
    TextStyle titleFont = ShellFont::headline;

    static const DetailBlockStyle regular;
};

class DetailBlock : public Themed<QWidget> {
    Q_OBJECT
public:
    // `accessory` may be null; the block takes both widgets. The header row shows when the
    // title is not empty or there is an accessory.
    DetailBlock(const QString& title, QWidget* accessory, QWidget* content, QWidget* parent = nullptr);
    QString title() const;
    QWidget* content() const { return content_; }
    bool showsHeader() const { return header_ != nullptr; }

private:
    const DetailBlockStyle& style_ = DetailBlockStyle::regular;
    QWidget* header_ = nullptr;
    KitLabel* title_ = nullptr;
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

// A capsule of an optional symbol and a text in the caption font and the tint; outlined when it
// stands for an action, filled otherwise. Clicking it does nothing unless its user connects
// `clicked`.
class FactChip : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    FactChip(const QString& text, const QString& symbol, const Color& tint, bool isAction, QWidget* parent = nullptr);

    bool isAction() const { return isAction_; }
    const QString& symbol() const { return symbol_; }
    const Color& tint() const { return tint_; }
    void setFact(const QString& text, const QString& symbol, const Color& tint, bool isAction);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    Color tint_;
    bool isAction_;
};

// A label in a 74-point column (caption, muted) and a value beside it (callout), a divider
// under the row.
class MetaRow : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr int labelWidth = 74;
    MetaRow(const QString& label, QWidget* value, QWidget* parent = nullptr);
    QString label() const;
    QWidget* value() const { return value_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* label_;
    QWidget* value_;
};

}  // namespace velmora
