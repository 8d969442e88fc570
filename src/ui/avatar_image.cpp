#include "ui/avatar_image.h"

#include <QHash>
#include <QPainter>
#include <QPointer>

#include "ui/remote_image_store.h"

namespace velmora {
using namespace Qt::StringLiterals;

AvatarSource AvatarSource::resolve(const std::optional<QString>& urlString) {
    if (const auto preset = AiAvatarPreset::presetFromImageUrl(urlString)) return {Kind::face, preset, {}};
    if (!urlString || urlString->startsWith(u"data:"_s)) return {};
    const QUrl url(*urlString, QUrl::StrictMode);
    if (!RemoteImageStore::isFetchable(url)) return {};
    return {Kind::remote, std::nullopt, url};
}

void drawPixmapToFill(QPainter& painter, const QRectF& box, const QPixmap& pixmap) {
    const QSizeF logical = pixmap.deviceIndependentSize();
    if (logical.isEmpty()) return;
    const QSizeF filled = logical.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - filled.width() / 2, box.center().y() - filled.height() / 2, filled.width(),
                        filled.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    painter.restore();
}

void repaintOnImageArrival(QWidget* view, std::function<QUrl()> url) {
    RemoteImageStore& store = RemoteImageStore::shared();
    QObject::connect(&store, &RemoteImageStore::loadFinished, view, [view, url](const QUrl& done, const QImage&) {
        if (done == url()) view->update();
    });
    QObject::connect(&store, &RemoteImageStore::thumbnailReady, view, [view, url](const QUrl& done) {
        if (done == url()) view->update();
    });
}

// ---- AiFaceImage

AiFaceImage::AiFaceImage(const AiAvatarPreset& preset, AiFaceState state, Placeholder placeholder, QWidget* parent)
    : Themed<QWidget>(parent), preset_(preset), state_(state), placeholder_(std::move(placeholder)) {
    setAccessibleName(preset_.label);
}

QString AiFaceImage::resourcePath(const QString& assetName) { return u":/ai-faces/"_s + assetName + u".png"_s; }

QPixmap AiFaceImage::artwork(const AiAvatarPreset& preset, AiFaceState state) {
    static QHash<QString, QPixmap> cache;
    const QString name = preset.assetName(state);
    if (const auto it = cache.constFind(name); it != cache.constEnd()) return *it;
    QPixmap pixmap(resourcePath(name));
    if (pixmap.isNull()) return {};
    cache.insert(name, pixmap);
    return pixmap;
}

void AiFaceImage::paint(QPainter& painter, const QRectF& box, const AiAvatarPreset& preset, AiFaceState state,
                        const Placeholder& placeholder) {
    const QPixmap face = artwork(preset, state);
    if (face.isNull()) {
        if (placeholder) placeholder(painter, box);
        return;
    }
    drawPixmapToFill(painter, box, face);
}

void AiFaceImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), preset_, state_, placeholder_);
}

// ---- AvatarImage

AvatarImage::AvatarImage(const std::optional<QString>& urlString, AiFaceState faceState, Placeholder placeholder, QWidget* parent)
    : Themed<QWidget>(parent), source_(AvatarSource::resolve(urlString)), faceState_(faceState),
      placeholder_(std::move(placeholder)) {
    if (source_.kind == AvatarSource::Kind::remote) repaintOnImageArrival(this, [this] { return source_.url; });
}

bool AvatarImage::paint(QPainter& painter, const QRectF& box, const AvatarSource& source, AiFaceState faceState,
                        const Placeholder& placeholder) {
    switch (source.kind) {
    case AvatarSource::Kind::face: {
        const QPixmap face = AiFaceImage::artwork(*source.preset, faceState);
        if (face.isNull()) break;
        drawPixmapToFill(painter, box, face);
        return true;
    }
    case AvatarSource::Kind::remote: {
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        QPixmap picture = RemoteImageStore::shared().thumbnail(source.url, (box.size() * dpr).toSize());
        if (picture.isNull()) break;
        picture.setDevicePixelRatio(dpr);
        drawPixmapToFill(painter, box, picture);
        return true;
    }
    case AvatarSource::Kind::placeholder: break;
    }
    if (placeholder) placeholder(painter, box);
    return false;
}

void AvatarImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), source_, faceState_, placeholder_);
}

}  // namespace velmora
