#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include "backend/http_transport.h"
#include "backend/testing/recording_transport.h"
#include "support/async_runner.h"
#include "updates/appcast.h"
#include "updates/software_updater.h"
#include "updates/update_signature.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

// A key pair made for the test: the raw public key and a signer.
class TestKey {
public:
    TestKey() {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_keygen(context, &key_);
        EVP_PKEY_CTX_free(context);
    }
    ~TestKey() { EVP_PKEY_free(key_); }
    QByteArray publicKey() const {
        size_t size = 32;
        QByteArray raw(32, Qt::Uninitialized);
        EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &size);
        return raw;
    }
    QByteArray sign(const QByteArray& data) const {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
        size_t size = 64;
        QByteArray signature(64, Qt::Uninitialized);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }

private:
    EVP_PKEY* key_ = nullptr;
};

QByteArray feed(const QString& version, const QByteArray& signature, qint64 length,
               const QString& base = u"https://updates.example"_s) {
    return uR"(<?xml version="1.0"?>
<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle" version="2.0"><channel>
<item><title>0.0.9</title><enclosure url="https://updates.example/old.tar.gz" sparkle:shortVersionString="0.0.9" length="1"/></item>
<item><title>%1</title><description><![CDATA[<ul><li>Faster</li></ul>]]></description>
<enclosure url="%4/Velmora-%1.tar.gz" sparkle:shortVersionString="%1" length="%2" sparkle:edSignature="%3"/></item>
</channel></rss>)"_s.arg(version).arg(length).arg(QString::fromLatin1(signature.toBase64()), base).toUtf8();
}

class SoftwareUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QDir().mkpath(folder.filePath(u"src"_s));
        QFile file(folder.filePath(u"src/velmora"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        QProcess tar;
        tar.start(u"tar"_s, {u"-czf"_s, folder.filePath(u"a.tar.gz"_s), u"-C"_s, folder.filePath(u"src"_s), u"velmora"_s});
        ASSERT_TRUE(tar.waitForFinished());
        QFile packed(folder.filePath(u"a.tar.gz"_s));
        ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
        archive = packed.readAll();
    }
    SoftwareUpdater updater() {
        return SoftwareUpdater({QUrl(u"https://updates.example/appcast.xml"_s), key.publicKey(), u"0.1.0"_s,
                                folder.filePath(u"downloads"_s), folder.filePath(u"install"_s)},
                               transport);
    }
    // The feed offers 2.0.0, properly signed, and the archive follows.
    std::optional<SoftwareUpdater::Ready> downloadSigned(SoftwareUpdater& updates) {
        transport->enqueue(200, feed(u"2.0.0"_s, key.sign(archive), archive.size()));
        transport->enqueue(200, archive);
        return test::run(updates.checkAndDownload());
    }
    QStringList downloads() const { return QDir(folder.filePath(u"downloads"_s)).entryList(QDir::Files); }

    QTemporaryDir folder;
    TestKey key;
    QByteArray archive;
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
};

TEST_F(SoftwareUpdaterTest, SignedArchiveIsReadyThenInstalledIntoAVersionFolder) {
    SoftwareUpdater updates = updater();
    const auto ready = downloadSigned(updates);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->item.version, u"2.0.0"_s);
    EXPECT_EQ(transport->last().url.toString(), u"https://updates.example/Velmora-2.0.0.tar.gz"_s);
    EXPECT_TRUE(QFile::exists(ready->archivePath));

    ASSERT_TRUE(updates.install(*ready));
    EXPECT_TRUE(QFile::exists(folder.filePath(u"install/versions/2.0.0/velmora"_s)));
    EXPECT_EQ(QFileInfo(folder.filePath(u"install/current"_s)).symLinkTarget(),
              QFileInfo(folder.filePath(u"install/versions/2.0.0"_s)).absoluteFilePath());
    EXPECT_FALSE(QFile::exists(ready->archivePath));
}

TEST_F(SoftwareUpdaterTest, BadDownloadsAreNeverKept) {
    TestKey other;
    struct Case {
        const char* name;
        QByteArray signature;
        qint64 length;
        QByteArray body;
    };
    const std::vector<Case> cases{
        {"unsigned", {}, archive.size(), archive},
        {"signed by another key", other.sign(archive), archive.size(), archive},
        {"truncated", key.sign(archive), archive.size(), archive.left(archive.size() - 5)},
        {"altered", key.sign(archive), archive.size(), QByteArray(archive).replace(10, 1, "x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport->enqueue(200, feed(u"2.0.0"_s, c.signature, c.length));
        transport->enqueue(200, c.body);
        EXPECT_EQ(test::run(updater().checkAndDownload()), std::nullopt);
        EXPECT_TRUE(downloads().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"install"_s)));
    }
}

TEST_F(SoftwareUpdaterTest, ArchiveChangedAfterDownloadIsNotInstalled) {
    SoftwareUpdater updates = updater();
    const auto ready = downloadSigned(updates);
    ASSERT_TRUE(ready);
    QFile file(ready->archivePath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(12);
    file.write("zz");
    file.close();
    EXPECT_FALSE(updates.install(*ready));
    EXPECT_FALSE(QFile::exists(ready->archivePath));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"install/current"_s)));
}

TEST_F(SoftwareUpdaterTest, NothingNewerMeansNoDownload) {
    transport->enqueue(200, feed(u"0.1.0"_s, key.sign(archive), archive.size()));
    EXPECT_EQ(test::run(updater().checkAndDownload()), std::nullopt);
    EXPECT_EQ(transport->requests().size(), 1);
}

// A web server on the loopback interface that answers GETs from a table of paths, so the
// updater runs over real HTTP and Qt Network rather than the recording transport.
class LoopbackFeed : public QObject {
public:
    LoopbackFeed() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString base() const { return u"http://127.0.0.1:%1"_s.arg(server_.serverPort()); }
    QHash<QString, QByteArray> files;
    QStringList asked;

private:
    void answer(QTcpSocket* socket) {
        QByteArray& head = heads_[socket];
        head += socket->readAll();
        if (!head.contains("\r\n\r\n")) return;
        const QString path = QString::fromLatin1(head.split(' ').value(1));
        heads_.remove(socket);
        asked.append(path);
        const bool found = files.contains(path);
        const QByteArray body = files.value(path, "not found");
        socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      QByteArray("Content-Length: ") + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> heads_;
};

TEST_F(SoftwareUpdaterTest, LoopbackFeedOverRealHttp) {
    LoopbackFeed web;
    TestKey other;
    const auto updaterOver = [&] {
        return SoftwareUpdater({QUrl(web.base() + u"/appcast.xml"_s), key.publicKey(), u"0.1.0"_s, folder.filePath(u"downloads"_s),
                                folder.filePath(u"install"_s)},
                               std::make_shared<NetworkTransport>());
    };
    struct Case {
        const char* name;
        QByteArray signature;
        QByteArray body;
    };
    const std::vector<Case> refused{
        {"unsigned", {}, archive},
        {"signed by another key", other.sign(archive), archive},
        {"truncated", key.sign(archive), archive.left(archive.size() / 2)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        web.files = {{u"/appcast.xml"_s, feed(u"2.0.0"_s, c.signature, archive.size(), web.base())},
                     {u"/Velmora-2.0.0.tar.gz"_s, c.body}};
        EXPECT_EQ(test::run(updaterOver().checkAndDownload()), std::nullopt);
        EXPECT_TRUE(downloads().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"install"_s)));
    }

    web.files = {{u"/appcast.xml"_s, feed(u"2.0.0"_s, key.sign(archive), archive.size(), web.base())},
                 {u"/Velmora-2.0.0.tar.gz"_s, archive}};
    web.asked.clear();
    SoftwareUpdater updates = updaterOver();
    const auto ready = test::run(updates.checkAndDownload());
    ASSERT_TRUE(ready);
    EXPECT_EQ(web.asked, (QStringList{u"/appcast.xml"_s, u"/Velmora-2.0.0.tar.gz"_s}));
    ASSERT_TRUE(updates.install(*ready));
    EXPECT_TRUE(QFile::exists(folder.filePath(u"install/versions/2.0.0/velmora"_s)));
}

TEST(Appcast, NewestNewerItem) {
    const QList<AppcastItem> items{{u"1.2.0"_s, QUrl(u"https://u/a"_s)}, {u"1.10.0"_s, QUrl(u"https://u/b"_s)},
                                   {u"1.9.9"_s, QUrl(u"https://u/c"_s)}};
    EXPECT_EQ(newestNewerItem(items, u"1.2.0"_s)->version, u"1.10.0"_s);
    EXPECT_EQ(newestNewerItem(items, u"1.10.0"_s), std::nullopt);
    EXPECT_TRUE(parseAppcast("not xml <").isEmpty());
}

}  // namespace
}  // namespace velmora
