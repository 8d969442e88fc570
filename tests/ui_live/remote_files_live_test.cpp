#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/files.h"
#include "support/async_runner.h"
#include "support/local_backend.h"
#include "ui/remote_file_actions.h"
#include "ui/remote_image_store.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QByteArray png(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x3B, 0x6F, 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Uploads to the public attachments bucket under the user's own folder; the object's public address.
QUrl upload(const test::BackendUser& user, const QString& name, const QByteArray& bytes, const QByteArray& type) {
    const QString path = u"/storage/v1/object/attachments/"_s + user.id.toLower() + u'/' + name;
    const auto reply = test::backendCall("POST", path, user.accessToken, bytes, {{"Content-Type", type}});
    EXPECT_LT(reply.status, 300) << reply.body.toStdString();
    return QUrl(test::localBackend()->url + u"/storage/v1/object/public/attachments/"_s + user.id.toLower() + u'/' + name);
}

TEST(RemoteImagesLive, FetchesFromThePublicBucketAndAsksAgainAfterAMiss) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const test::BackendUser user = test::createBackendUser();
    const QUrl url = upload(user, u"picture.png"_s, png({64, 48}), "image/png");
    RemoteImageStore store;
    const std::optional<QImage> image = test::run(store.image(url));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(64, 48));
    EXPECT_TRUE(store.cached(url).has_value());

    QUrl missing = url;
    missing.setPath(url.path().replace(u"picture.png"_s, u"nothing.png"_s));
    EXPECT_FALSE(test::run(store.image(missing)).has_value());
    EXPECT_FALSE(store.cached(missing).has_value());
    // Uploaded afterwards, the same address now loads: the miss was not remembered.
    upload(user, u"nothing.png"_s, png({8, 8}), "image/png");
    EXPECT_TRUE(test::run(store.image(missing)).has_value());
}

TEST(RemoteFilesLive, CopiesAFileOnceIntoTheCache) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    QTemporaryDir root;
    AppPaths::setRoot(root.path());
    const test::BackendUser user = test::createBackendUser();
    const QUrl url = upload(user, u"notes.txt"_s, "from the backend", "text/plain");
    RemoteFileActions actions;
    const auto local = test::run(actions.localCopy(url.toString(), u"notes.txt"_s, u"row"_s));
    ASSERT_TRUE(local.has_value());
    EXPECT_TRUE(local->startsWith(root.path()));
    QFile file(*local);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "from the backend");
    EXPECT_EQ(test::run(actions.localCopy(url.toString(), u"notes.txt"_s, u"row"_s)), local);
    AppPaths::setRoot(QString());
}

}  // namespace
}  // namespace velmora
