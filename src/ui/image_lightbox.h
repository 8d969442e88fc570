#pragma once
// A sheet that shows a list of remote images one at a time, large, with previous and next (and
// the arrow keys), the image's name, its position, a button that opens it in the browser and
// "Done". The open image is named by `openId`; setting it moves the lightbox; the sheet closes
// on "Done" or Escape, and then clears `openId` (the caller's state).
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

#include "ui/themed.h"

class QAbstractButton;

namespace velmora {

class KitLabel;
class ModalOverlay;

struct LightboxImage {
    QString id;
    QUrl url;
    QString name;

    friend bool operator==(const LightboxImage&, const LightboxImage&) = default;
};

class ImageLightboxSheet : public Themed<QWidget> {
    Q_OBJECT
public:
    ImageLightboxSheet(QList<LightboxImage> images, std::optional<QString> openId, QWidget* parent = nullptr);

    const std::optional<QString>& openId() const { return openId_; }
    void setOpenId(const std::optional<QString>& id);
    // The position of the open image: its index, or 0 when `openId` names none.
    int position() const;
    static int positionOf(const QList<LightboxImage>& images, const std::optional<QString>& openId);
    // The id that previous / next lead to (wrapping around); none for an empty list.
    static std::optional<QString> neighbour(const QList<LightboxImage>& images, int position, int step);
    QString positionText() const;

    void previous();
    void next();
    void openInBrowser();
    bool hasImage() const { return !image_.isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QAbstractButton* previousButton() const { return previous_; }
    QAbstractButton* nextButton() const { return next_; }
    QAbstractButton* doneButton() const { return done_; }

signals:
    // The caller's `openId` should become this (none: the sheet closed).
    void openIdAssigned(const std::optional<QString>& id);
    void doneRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void load();
    QRectF imageArea() const;

    QList<LightboxImage> images_;
    std::optional<QString> openId_;
    QImage image_;
    quint64 loads_ = 0;
    QAbstractButton* previous_;
    QAbstractButton* next_;
    KitLabel* name_;
    KitLabel* position_;
    QAbstractButton* browser_;
    QAbstractButton* done_;
    QWidget* spinner_;
};

// Presents the lightbox as a sheet over `host` while `openId` is set and the list is not
// empty; closing it emits `openIdAssigned(none)` on the sheet. Returns the overlay (owned by
// the host) or null when nothing is presented.
ModalOverlay* presentImageLightbox(QWidget* host, const QList<LightboxImage>& images, const std::optional<QString>& openId,
                                   std::function<void(const std::optional<QString>&)> assignOpenId);

}  // namespace velmora
