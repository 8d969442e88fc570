#include "ui/remote_image_store.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>

#include <qcoro/qcoronetwork.h>
#include <qcoro/qcorosignal.h>

#include "foundation/logging.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
VELMORA_LOGGING_CATEGORY(lcImages, "images")

qint64 bytesOf(const QImage& image) { return image.sizeInBytes(); }
qint64 bytesOf(const QPixmap& pixmap) { return qint64(pixmap.width()) * pixmap.height() * 4; }

QString urlKey(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }
}  // namespace

// Decoding and scaling run here, never on the GUI thread.
class RemoteImageStore::DecodePool {
public:
    explicit DecodePool(int threads) { pool.setMaxThreadCount(std::max(1, threads)); }
    ~DecodePool() { pool.waitForDone(); }
    QThreadPool pool;
};

QImage decodeImage(const QByteArray& bytes, int maxSide) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && maxSide > 0 && std::max(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

RemoteImageStore::RemoteImageStore(Options options, QObject* parent)
    : QObject(parent), options_(options), network_(new QNetworkAccessManager(this)), pool_(new DecodePool(options.decodeThreads)) {}

RemoteImageStore::~RemoteImageStore() { delete pool_; }

RemoteImageStore& RemoteImageStore::shared() {
    static auto* store = new RemoteImageStore(QCoreApplication::instance());
    return *store;
}

bool RemoteImageStore::isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

std::optional<QImage> RemoteImageStore::cached(const QUrl& url) {
    const auto it = images_.find(urlKey(url));
    if (it == images_.end()) return std::nullopt;
    imageUse_.splice(imageUse_.begin(), imageUse_, it->use);
    return it->image;
}

void RemoteImageStore::request(const QUrl& url) {
    if (!isFetchable(url) || inFlight_.contains(url) || images_.contains(urlKey(url))) return;
    inFlight_.insert(url, true);
    fetch(url);
}

QCoro::Task<std::optional<QImage>> RemoteImageStore::image(QUrl url) {
    if (auto hit = cached(url)) co_return hit;
    if (!isFetchable(url)) co_return std::nullopt;
    request(url);
    QPointer<RemoteImageStore> self(this);
    for (;;) {
        const auto [doneUrl, image] = co_await qCoro(this, &RemoteImageStore::loadFinished);
        if (!self) co_return std::nullopt;
        if (doneUrl != url) continue;
        if (image.isNull()) co_return std::nullopt;
        co_return QImage(image);
    }
}

QCoro::Task<void> RemoteImageStore::fetch(QUrl url) {
    QPointer<RemoteImageStore> self(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();
    if (!self) co_return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError && status < 400) body = reply->readAll();
    else qCDebug(lcImages) << "image fetch failed" << status << reply->errorString();
    if (body.isEmpty()) {
        inFlight_.remove(url);
        emit loadFinished(url, QImage());
        co_return;
    }
    const int maxSide = options_.maxDecodedSide;
    pool_->pool.start([self, url, body = std::move(body), maxSide] {
        QImage image = decodeImage(body, maxSide);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, url, image = std::move(image)] {
                if (!self) return;
                self->inFlight_.remove(url);
                if (!image.isNull()) self->store(url, image);
                emit self->loadFinished(url, image);
            },
            Qt::QueuedConnection);
    });
}

void RemoteImageStore::store(const QUrl& url, const QImage& image) {
    const QString key = urlKey(url);
    const qint64 size = bytesOf(image);
    imageUse_.push_front(key);
    images_.insert(key, Entry{image, size, imageUse_.begin()});
    bytes_ += size;
    // The newest image always stays, even when it alone is over the budget.
    while (bytes_ > options_.byteBudget && imageUse_.size() > 1) {
        const QString oldest = imageUse_.back();
        imageUse_.pop_back();
        bytes_ -= images_.value(oldest).bytes;
        images_.remove(oldest);
    }
}

QString RemoteImageStore::thumbKey(const QUrl& url, const QSize& size, Qt::AspectRatioMode mode) {
    return u"%1x%2/%3/"_s.arg(size.width()).arg(size.height()).arg(int(mode)) + urlKey(url);
}

void RemoteImageStore::storeThumbnail(const QString& key, const QPixmap& pixmap) {
    const qint64 size = bytesOf(pixmap);
    thumbUse_.push_front(key);
    thumbs_.insert(key, Thumb{pixmap, size, thumbUse_.begin()});
    thumbBytes_ += size;
    while (thumbBytes_ > options_.thumbnailBudget && thumbUse_.size() > 1) {
        const QString oldest = thumbUse_.back();
        thumbUse_.pop_back();
        thumbBytes_ -= thumbs_.value(oldest).bytes;
        thumbs_.remove(oldest);
    }
}

QPixmap RemoteImageStore::thumbnail(const QUrl& url, const QSize& devicePixels, Qt::AspectRatioMode mode) {
    if (devicePixels.isEmpty()) return {};
    const QString key = thumbKey(url, devicePixels, mode);
    if (const auto it = thumbs_.find(key); it != thumbs_.end()) {
        thumbUse_.splice(thumbUse_.begin(), thumbUse_, it->use);
        return it->pixmap;
    }
    const std::optional<QImage> full = cached(url);
    if (!full) {
        request(url);
        return {};
    }
    const QSize target = full->size().scaled(devicePixels, mode);
    // Small images scale in no time; large ones are scaled on a worker.
    if (qint64(full->width()) * full->height() <= 512 * 512) {
        const QPixmap pixmap = QPixmap::fromImage(full->scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        storeThumbnail(key, pixmap);
        return pixmap;
    }
    if (scaling_.contains(key)) return {};
    scaling_.insert(key, true);
    QPointer<RemoteImageStore> self(this);
    pool_->pool.start([self, url, key, source = *full, target] {
        QImage scaled = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, url, key, scaled = std::move(scaled)] {
                if (!self) return;
                self->scaling_.remove(key);
                self->storeThumbnail(key, QPixmap::fromImage(scaled));
                emit self->thumbnailReady(url);
            },
            Qt::QueuedConnection);
    });
    return {};
}

}  // namespace velmora
