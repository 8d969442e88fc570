#pragma once
// The one dropdown a task sheet may show: which opener's card is open and how to build it; the
// openers' anchors (a widget registered under an id, the later registration wins); and the layer
// over the sheet that draws the open card beside its anchor over a click-catcher that closes it.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "ui/themed.h"

namespace velmora {

class SheetDropdown : public QObject {
    Q_OBJECT
public:
    using Content = std::function<QWidget*()>;
    using QObject::QObject;

    const std::optional<QString>& openId() const { return openId_; }
    bool hasContent() const { return static_cast<bool>(content_); }
    const Content& content() const { return content_; }

    // The same id closes; another id replaces the open card.
    void toggle(const QString& id, Content content);
    void close();

    // Publishes `anchor`'s bounds under `id`; a later registration of the id wins.
    void setAnchor(const QString& id, QWidget* anchor);
    QWidget* anchor(const QString& id) const;

signals:
    void openIdChanged();

private:
    std::optional<QString> openId_;
    Content content_;
    QHash<QString, QPointer<QWidget>> anchors_;
};

class SheetDropdownLayer : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double gap = 6;
    static constexpr double roomBelow = 440;
    static constexpr double raisedFromBottom = 560;
    static constexpr double leftMargin = 8;
    static constexpr double rightMargin = 14;
    static constexpr double cornerRadius = 16;

    // The card's top-left corner for an anchor and a card size in a layer of `layer` size.
    static QPointF placement(const QRectF& anchor, const QSizeF& layer, const QSizeF& card);

    // Covers `sheet` and follows its size.
    SheetDropdownLayer(SheetDropdown& dropdown, QWidget* sheet);
    QWidget* card() const { return card_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();
    void place();

    SheetDropdown& dropdown_;
    QPointer<QWidget> card_;
};

}  // namespace velmora
