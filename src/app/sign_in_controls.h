#pragma once
// The sign-in card's own controls: ink buttons in the primary and outline styles, the field box
// with its focus ring, captions, web links underlined in orange on hover and the Google mark.
// Each takes a style struct by const reference; the named instances hold the card's measures.
#include <QAbstractButton>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "ui/color.h"
#include "ui/interaction_state.h"
#include "ui/logo.h"
#include "ui/spinner.h"
#include "ui/themed.h"
#include "ui/typography.h"

class QLineEdit;

namespace velmora {

// A hard shadow straight down, whose offset and opacity change while pressed.
struct DropShadow {
    double restOffset = 0;
    double pressedOffset = 0;
    double restOpacity = 0;
    double pressedOpacity = 0;
};

struct InkButtonStyle {
    Color fill;
    Color text;
    Color border;  // clear: none
    double borderWidth = 0;
    double height = 38;          // the body, without the shadow below it
    double shadowRoom = 3;       // space kept below the body for the shadow
    double radius = 11;
    double pressedDrop = 0;      // how far the body moves down while pressed
    TextStyle font;
    DropShadow shadow;
    double disabledOpacity = 0.4;
    Color spinner;
    double markSide = 16;        // the leading mark of the outline button
    double markSpacing = 8;
    double sidePadding = 30;

    static const InkButtonStyle primary;
    static const InkButtonStyle outline;
};

class InkButton : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    InkButton(const InkButtonStyle& style, const QString& text, QWidget* parent = nullptr);

    const InkButtonStyle& style() const { return style_; }
    bool isPrimary() const { return &style_ == &InkButtonStyle::primary; }
    // While busy the label is invisible and the spinner shows in its place (primary), or the
    // spinner replaces the leading mark (outline); the button keeps its size.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    void setLeadingMark(QWidget* mark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    const InkButtonStyle& style_;
    InteractionState state_{this};
    bool busy_ = false;
    QWidget* mark_ = nullptr;
    Spinner* spinner_;
};

struct InkFieldStyle {
    Color fill = {};
    Color border = {};
    Color focusBorder = {};
    Color focusRing = {};
    Color text = {};
    Color placeholder = {};
    double radius = 11;
    double ringWidth = 3;
    double horizontalPadding = 11;
    double verticalPadding = 9;
    TextStyle font;

    static const InkFieldStyle regular;
};

class InkFieldBox : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit InkFieldBox(QLineEdit* field, QWidget* parent = nullptr, const InkFieldStyle& style = InkFieldStyle::regular);
    bool isFocused() const { return focused_; }
    QLineEdit* field() const { return field_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paletteChanged() override;

private:
    const InkFieldStyle& style_;
    QLineEdit* field_;
    bool focused_ = false;
};

// The small upper-case caption above a field.
class AuthFieldLabel : public KitLabel {
    Q_OBJECT
public:
    static constexpr TextStyle style = TextStyle::inter(10, FontWeight::bold).tracked(1.1);
    explicit AuthFieldLabel(const QString& text, QWidget* parent = nullptr);
};

class WebLink : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    using Opener = std::function<void(const QUrl&)>;
    WebLink(const QString& title, QUrl url, const Color& color, const TextStyle& font, QWidget* parent = nullptr);

    const QUrl& url() const { return url_; }
    bool isHovering() const { return state_.hovered(); }
    // Opens in the default browser unless replaced (tests).
    static void setOpener(Opener opener);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl url_;
    Color color_;
    InteractionState state_{this};
};

class GoogleMark : public QWidget {
    Q_OBJECT
public:
    explicit GoogleMark(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velmora
