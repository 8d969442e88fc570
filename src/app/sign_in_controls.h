#pragma once
// The sign-in card's own controls: ink buttons in the primary and outline styles, the field box
// with its focus ring, captions, web links underlined in amber on hover, the spinner, the
// Google mark, and the logo lockup the card and the launch screen show.
#include <QAbstractButton>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "ui/logo.h"
#include "ui/spinner.h"
#include "ui/typography.h"

#include <functional>

class QLineEdit;

namespace velmora {

class InkButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { primary, outline };
    InkButton(Style style, const QString& text, QWidget* parent = nullptr);

    Style style() const { return style_; }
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

    Style style_;
    bool busy_ = false;
    QWidget* mark_ = nullptr;
    Spinner* spinner_;
};

class InkFieldBox : public QWidget {
    Q_OBJECT
public:
    explicit InkFieldBox(QLineEdit* field, QWidget* parent = nullptr);
    bool isFocused() const { return focused_; }
    QLineEdit* field() const { return field_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    bool focused_ = false;
};

class AuthFieldLabel : public QLabel {
    Q_OBJECT
public:
    explicit AuthFieldLabel(const QString& text, QWidget* parent = nullptr);
};

class WebLink : public QAbstractButton {
    Q_OBJECT
public:
    using Opener = std::function<void(const QUrl&)>;
    WebLink(const QString& title, QUrl url, QColor color, QFont font, QWidget* parent = nullptr);

    const QUrl& url() const { return url_; }
    bool isHovering() const { return hovering_; }
    // Opens in the default browser unless replaced (tests).
    static void setOpener(Opener opener);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QUrl url_;
    QColor color_;
    bool hovering_ = false;
};

class GoogleMark : public QWidget {
    Q_OBJECT
public:
    explicit GoogleMark(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velmora
