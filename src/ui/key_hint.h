#pragma once
// The small key cap that shows a keyboard shortcut: the key in upper case in the monospaced
// face, on a faint paper cap with a line border; at least 17 by 17, padded at the sides when
// the key has two or more characters. Hidden from accessibility.
#include <QWidget>

#include "ui/themed.h"
#include "ui/typography.h"

namespace velmora {

struct KeyHintStyle {
    TextStyle font = TextStyle::inter(9.5, FontWeight::medium).monospaced();
    double minSide = 17;
    double sidePadding = 4;  // for keys of two or more characters
    double radius = 4;
    double fillOpacity = 0.7;
    double borderOpacity = 0.8;

    static const KeyHintStyle regular;
};

class KeyHint : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit KeyHint(const QString& key, QWidget* parent = nullptr);

    const QString& key() const { return key_; }
    QString shownText() const { return key_.toUpper(); }
    double horizontalPadding() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString key_;
    const KeyHintStyle& style_ = KeyHintStyle::regular;
};

}  // namespace velmora
