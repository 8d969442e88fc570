#pragma once
// The one place that fetches remote images. Each address is fetched by one request at a time,
// however many views ask; the body is decoded on a worker thread (very large images decoded
// downscaled); decoded images live in a least-recently-used cache bounded by bytes, and scaled
// copies for thumbnails in a second, smaller one. Failures are never cached, so the next ask
// tries the network again. Only http and https addresses are fetched: the addresses come from
// other users' rows, and Qt's network access would otherwise read local files too.
//
//   if (auto image = store.cached(url)) …                     // synchronous, first frame
//   const std::optional<QImage> image = co_await store.image(url);
//   const QPixmap tile = store.thumbnail(url, QSize(64, 64) * dpr);   // null until ready
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QUrl>

#include <chrono>
#include <list>
#include <optional>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace velmora {

class RemoteImageStore : public QObject {
    Q_OBJECT
public:
    struct Options {
        qint64 byteBudget = 256ll * 1024 * 1024;      // decoded images
        qint64 thumbnailBudget = 48ll * 1024 * 1024;  // scaled copies
        int maxDecodedSide = 4096;                     // larger images are decoded downscaled
        int decodeThreads = 2;
    };

    explicit RemoteImageStore(Options options, QObject* parent = nullptr);
    explicit RemoteImageStore(QObject* parent = nullptr) : RemoteImageStore(Options{}, parent) {}
    ~RemoteImageStore() override;

    static RemoteImageStore& shared();

    // Whether the store would fetch the address at all (http or https with a host).
    static bool isFetchable(const QUrl& url);

    // The decoded image when the cache holds it (and marks it recently used).
    std::optional<QImage> cached(const QUrl& url);
    // The image, fetched when needed; none when it cannot be fetched or decoded. Never throws.
    QCoro::Task<std::optional<QImage>> image(QUrl url);
    // Starts a fetch when the image is neither cached nor on its way; `loadFinished` follows.
    void request(const QUrl& url);
    bool isLoading(const QUrl& url) const { return inFlight_.contains(url); }

    // The cached image scaled for a box of device pixels (covering it, or fitting in it),
    // from the thumbnail cache. Null while the image or its scaled copy is not ready: the
    // store then fetches or scales it and emits `thumbnailReady`. Views call this while they
    // paint, so an address that just failed is not fetched again from here for a while (an
    // explicit `image` or `request` always asks the network again).
    QPixmap thumbnail(const QUrl& url, const QSize& devicePixels, Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding);

    qint64 cachedBytes() const { return bytes_; }
    qint64 thumbnailBytes() const { return thumbBytes_; }
    int cachedCount() const { return int(images_.size()); }
    const Options& options() const { return options_; }

signals:
    // A fetch ended: the image, or a null image after a failure.
    void loadFinished(const QUrl& url, const QImage& image);
    void thumbnailReady(const QUrl& url);

private:
    struct Entry {
        QImage image;
        qint64 bytes = 0;
        std::list<QString>::iterator use;
    };
    struct Thumb {
        QPixmap pixmap;
        qint64 bytes = 0;
        std::list<QString>::iterator use;
    };

    QCoro::Task<void> fetch(QUrl url);
    void store(const QUrl& url, const QImage& image);
    void storeThumbnail(const QString& key, const QPixmap& pixmap);
    static QString thumbKey(const QUrl& url, const QSize& size, Qt::AspectRatioMode mode);
    bool failedRecently(const QUrl& url) const;

    Options options_;
    QNetworkAccessManager* network_;
    class DecodePool;
    DecodePool* pool_;
    QHash<QString, Entry> images_;
    std::list<QString> imageUse_;  // most recent first
    qint64 bytes_ = 0;
    QHash<QString, Thumb> thumbs_;
    std::list<QString> thumbUse_;
    qint64 thumbBytes_ = 0;
    struct ThumbRequest {
        QString key;
        QSize box;
        Qt::AspectRatioMode mode;
    };
    QHash<QUrl, bool> inFlight_;
    QHash<QUrl, QList<ThumbRequest>> wantedThumbs_;
    QHash<QUrl, std::chrono::milliseconds> failedAt_;
    QHash<QString, bool> scaling_;
};

// Decodes image bytes the way the store does: orientation applied, sides above `maxSide`
// scaled down while decoding. A null image when the bytes are no image.
QImage decodeImage(const QByteArray& bytes, int maxSide);

}  // namespace velmora
