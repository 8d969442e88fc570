#pragma once
// The small pieces every picker of the task sheet is built from, and the time rail's heading:
// the sheet heading with an optional count badge, a picker's upper-case heading, the typed
// field with its message line, the key-like toggle, a quiet text link and the hoverable row.
// They hold no data: the picker sets what they show and listens to what they report.
#include <QAbstractButton>
#include <QWidget>

#include <optional>

#include "ui/interaction_state.h"
#include "ui/themed.h"

class QLineEdit;
class QHBoxLayout;
class QLayout;

namespace velmora {

class SymbolView;

// Shows the widgets just added to a rebuilt layout (nested layouts' too) at once, so the
// layout's size counts them before the event loop runs.
void showRows(QLayout* layout);

class TaskSheetHeading : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit TaskSheetHeading(const QString& text, std::optional<qint64> count = std::nullopt, QWidget* parent = nullptr);
    void setCount(std::optional<qint64> count);
    // The heading as drawn (upper-cased) and the badge, when one shows.
    QString shownText() const;
    std::optional<QString> badgeText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::optional<qint64> count_;
};

class PickerHeading : public KitLabel {
    Q_OBJECT
public:
    explicit PickerHeading(const QString& text, QWidget* parent = nullptr);
};

class PickerField : public Themed<QWidget> {
    Q_OBJECT
public:
    PickerField(const QString& placeholder, const QString& systemImage, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setFeedback(std::optional<QString> feedback, bool isError);
    const std::optional<QString>& feedback() const { return feedback_; }
    bool feedbackIsError() const { return feedbackIsError_; }
    bool showsReturnHint() const;
    QLineEdit* lineEdit() const { return edit_; }

signals:
    void textEdited(const QString& text);
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void paletteChanged() override;

private:
    QLineEdit* edit_;
    KitLabel* returnHint_;
    KitLabel* message_;
    QWidget* box_;
    std::optional<QString> feedback_;
    bool feedbackIsError_ = false;
};

class InkKey : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    InkKey(const QString& title, bool isOn, double height, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return isOn_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    InteractionState& interaction() { return state_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isOn_;
    double height_;
    InteractionState state_{this};
};

class QuietLink : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    explicit QuietLink(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InteractionState state_{this};
};

// A row button: its label is whatever widgets the picker puts in `row()`; it paints the hover
// fill behind them, or the chosen row's ink fill when `setChosen(true)`.
class QuickRowButton : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    explicit QuickRowButton(QWidget* parent = nullptr);
    QHBoxLayout* row() const { return row_; }
    void setChosen(bool chosen);
    bool isChosen() const { return chosen_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    InteractionState& interaction() { return state_; }
    // Lets clicks on the label's widgets reach the button.
    void seal();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_;
    bool chosen_ = false;
    InteractionState state_{this};
};

}  // namespace velmora
