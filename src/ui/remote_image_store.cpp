#include "ui/remote_image_store.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>

#include <qcoro/qcoronetwork.h>
#include <qcoro/qcorosignal.h>

#include "foundation/clock.h"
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
    explicit DecodePool(int threads) : handOvers(std::max(1, threads)) { pool.setMaxThreadCount(std::max(1, threads)); }
    ~DecodePool() {
        pool.clear();
        handOvers.release(1 << 20);  // nobody takes results any more
        pool.waitForDone();
    }
    QThreadPool pool;
    // Decoded images waiting for the GUI thread: a decode starts only when one of these is
    // free, so a burst of arrivals never piles full images up in the event queue.
    QSemaphore handOvers;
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
        wantedThumbs_.remove(url);
        failedAt_.insert(url, Clock::system().monotonicNow());
        emit loadFinished(url, QImage());
        co_return;
    }
    // The thumbnails asked for meanwhile are scaled on the worker too, straight from the
    // decoded image: nothing holds a full image waiting in a queue.
    const int maxSide = options_.maxDecodedSide;
    const QList<ThumbRequest> wanted = wantedThumbs_.take(url);
    DecodePool* pool = pool_;
    pool_->pool.start([self, pool, url, body = std::move(body), maxSide, wanted] {
        pool->handOvers.acquire();
        QImage image = decodeImage(body, maxSide);
        QList<std::pair<QString, QImage>> thumbs;
        if (!image.isNull())
            for (const ThumbRequest& t : wanted)
                thumbs.append({t.key, image.scaled(image.size().scaled(t.box, t.mode), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, pool, url, image = std::move(image), thumbs = std::move(thumbs)] {
                if (!self) return;
                pool->handOvers.release();
                self->inFlight_.remove(url);
                if (image.isNull()) {
                    self->failedAt_.insert(url, Clock::system().monotonicNow());
                    self->wantedThumbs_.remove(url);
                    emit self->loadFinished(url, image);
                    return;
                }
                self->store(url, image);
                self->wantedThumbs_.remove(url);  // later askers scale from the cache
                for (const auto& [key, thumb] : thumbs) self->storeThumbnail(key, QPixmap::fromImage(thumb));
                emit self->loadFinished(url, image);
                if (!thumbs.isEmpty()) emit self->thumbnailReady(url);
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
    // The newest image always stays, even when it alone is over the budget. Giving back the
    // memory of a large image takes a few milliseconds: that happens on a worker.
    QList<QImage> evicted;
    while (bytes_ > options_.byteBudget && imageUse_.size() > 1) {
        const QString oldest = imageUse_.back();
        imageUse_.pop_back();
        const Entry entry = images_.take(oldest);
        bytes_ -= entry.bytes;
        evicted << entry.image;
    }
    if (!evicted.isEmpty()) QThreadPool::globalInstance()->start([images = std::move(evicted)]() mutable { images.clear(); });
}

bool RemoteImageStore::failedRecently(const QUrl& url) const {
    constexpr std::chrono::milliseconds kQuiet{30000};
    const auto it = failedAt_.constFind(url);
    return it != failedAt_.constEnd() && Clock::system().monotonicNow() - *it < kQuiet;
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
        if (failedRecently(url)) return {};
        QList<ThumbRequest>& wanted = wantedThumbs_[url];
        if (std::none_of(wanted.begin(), wanted.end(), [&](const ThumbRequest& t) { return t.key == key; }))
            wanted.append({key, devicePixels, mode});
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
