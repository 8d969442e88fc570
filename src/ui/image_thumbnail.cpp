#include "ui/image_thumbnail.h"

#include <QPainter>
#include <QPointer>
#include <QtMath>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/remote_image_store.h"
#include "ui/spinner.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

// ---- SmallRemoteThumbnail

SmallRemoteThumbnail::SmallRemoteThumbnail(const QUrl& url, double side, QWidget* parent)
    : Themed<QWidget>(parent), url_(url), side_(side) {
    setFixedSize(sizeHint());
    RemoteImageStore& store = RemoteImageStore::shared();
    connect(&store, &RemoteImageStore::loadFinished, this, [this](const QUrl& done, const QImage& image) {
        if (done != url_) return;
        if (image.isNull()) emit failed();
        update();
    });
    connect(&store, &RemoteImageStore::thumbnailReady, this, [this](const QUrl& done) {
        if (done == url_) update();
    });
    if (!RemoteImageStore::isFetchable(url_)) {
        QPointer<SmallRemoteThumbnail> self(this);
        QMetaObject::invokeMethod(this, [self] { if (self) emit self->failed(); }, Qt::QueuedConnection);
    } else if (!store.cached(url_)) {
        store.request(url_);
    }
}

QSize SmallRemoteThumbnail::sizeHint() const { return QSize(qCeil(side_), qCeil(side_)); }

void SmallRemoteThumbnail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, side_, side_);
    const CornerRadii radii = CornerRadii::all(radius);
    const qreal dpr = devicePixelRatioF();
    QPixmap image = RemoteImageStore::shared().thumbnail(url_, (tile.size() * dpr).toSize());
    hasImage_ = !image.isNull();
    p.save();
    p.setClipPath(continuousRoundedRect(tile, radii));
    if (hasImage_) {
        image.setDevicePixelRatio(dpr);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF logical = image.deviceIndependentSize();
        p.drawPixmap(QPointF(tile.center().x() - logical.width() / 2, tile.center().y() - logical.height() / 2), image);
    } else {
        p.fillRect(tile, ShellPalette::wash.resolve());
    }
    p.restore();
    strokeRoundedRectInside(p, tile, radii, ShellPalette::line, Stroke::hairline);
}

// ---- ImageThumbnail

ImageThumbnail::ImageThumbnail(const QUrl& url, const QString& name, double cap, QWidget* parent)
    : Themed<QAbstractButton>(parent), url_(url), name_(name), cap_(cap), spinner_(new Spinner(this)) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(u"Open \""_s + name_ + u"\""_s);
    setAccessibleName(name_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    spinner_->hide();
    connect(this, &QAbstractButton::clicked, this, &ImageThumbnail::openRequested);
    connect(&RemoteImageStore::shared(), &RemoteImageStore::thumbnailReady, this, [this](const QUrl& done) {
        if (done == url_) update();
    });
    if (const auto image = RemoteImageStore::shared().cached(url_)) {
        imageSize_ = image->size();
        setPhase(Phase::shown);
    } else {
        load();
    }
}

void ImageThumbnail::load() {
    setPhase(Phase::loading);
    QPointer<ImageThumbnail> self(this);
    [](QPointer<ImageThumbnail> self, QUrl url) -> QCoro::Task<void> {
        const std::optional<QImage> image = co_await RemoteImageStore::shared().image(url);
        if (!self) co_return;
        if (!image) {
            self->setPhase(Phase::empty);
            emit self->failed();
            co_return;
        }
        self->imageSize_ = image->size();
        self->setPhase(Phase::shown);
    }(self, url_);
}

void ImageThumbnail::setPhase(Phase phase) {
    phase_ = phase;
    spinner_->setVisible(phase == Phase::loading);
    setVisible(phase != Phase::empty);
    updateGeometry();
    update();
}

int ImageThumbnail::heightForWidth(int width) const {
    switch (phase_) {
    case Phase::empty: return 0;
    case Phase::loading: return qRound(loadingHeight);
    case Phase::shown:
        if (isTall(imageSize_)) return qRound(cap_);
        if (imageSize_.width() <= 0) return qRound(cap_);
        return qRound(std::min(cap_, double(width) * imageSize_.height() / imageSize_.width()));
    }
    return 0;
}

QSize ImageThumbnail::sizeHint() const {
    const int w = qRound(idealWidth);
    return QSize(w, heightForWidth(w));
}

void ImageThumbnail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const CornerRadii radii = CornerRadii::all(radius);
    if (phase_ == Phase::loading) {
        fillRoundedRect(p, box, radii, ShellPalette::wash);
        spinner_->move(qRound(box.center().x() - spinner_->width() / 2.0), qRound(box.center().y() - spinner_->height() / 2.0));
        return;
    }
    if (phase_ != Phase::shown) return;
    p.save();
    p.setClipPath(continuousRoundedRect(box, radii));
    p.fillRect(box, ShellPalette::wash.resolve());
    const qreal dpr = devicePixelRatioF();
    const bool tall = isTall(imageSize_);
    // Tall: fill the width and keep the top. Otherwise: fit, centred.
    const QSizeF drawn = tall ? QSizeF(imageSize_).scaled(QSizeF(box.width(), 1e9), Qt::KeepAspectRatio)
                              : QSizeF(imageSize_).scaled(box.size(), Qt::KeepAspectRatio);
    QPixmap image = RemoteImageStore::shared().thumbnail(url_, (drawn * dpr).toSize(), Qt::KeepAspectRatio);
    if (!image.isNull()) {
        image.setDevicePixelRatio(dpr);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF at = tall ? QPointF(box.left(), box.top()) : QPointF(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2);
        p.drawPixmap(QRectF(at, drawn), image, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    p.restore();
    strokeRoundedRectInside(p, box, radii, ShellPalette::line, Stroke::hairline);
}

}  // namespace velmora
