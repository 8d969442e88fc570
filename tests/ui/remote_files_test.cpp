#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/hashing.h"
#include "support/async_runner.h"
#include "ui/image_lightbox.h"
#include "ui/image_thumbnail.h"
#include "ui/remote_file_actions.h"
#include "ui/remote_image_store.h"
#include "ui/url_opener.h"
#include "ui_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(RemoteImageStore, OneRequestPerAddressAndFailuresAskAgain) {
    test::CountingServer server;
    server.answer(u"/a.png"_s, {200, test::encodedImage({40, 30}, Qt::red), "image/png"});
    server.answer(u"/junk.png"_s, {200, "not an image", "image/png"});
    RemoteImageStore store;

    server.hold();
    auto first = test::start(store.image(server.url(u"/a.png"_s)));
    auto second = test::start(store.image(server.url(u"/a.png"_s)));
    EXPECT_TRUE(test::runUntil([&] { return server.count(u"/a.png"_s) == 1; }));
    server.release();
    EXPECT_TRUE(test::runUntil([&] { return first->done && second->done; }));
    ASSERT_TRUE(first->value && *first->value);
    ASSERT_TRUE(second->value && *second->value);
    EXPECT_EQ((*first->value)->size(), QSize(40, 30));
    EXPECT_EQ(server.count(u"/a.png"_s), 1);
    // Later asks come from memory, in the first frame.
    EXPECT_TRUE(store.cached(server.url(u"/a.png"_s)).has_value());
    EXPECT_TRUE(test::run(store.image(server.url(u"/a.png"_s))).has_value());
    EXPECT_EQ(server.count(u"/a.png"_s), 1);

    for (const QString& path : {u"/missing.png"_s, u"/junk.png"_s}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(test::run(store.image(server.url(path))).has_value());
        EXPECT_FALSE(store.cached(server.url(path)).has_value());
        EXPECT_FALSE(test::run(store.image(server.url(path))).has_value());
        EXPECT_EQ(server.count(path), 2);  // asked again
    }
}

TEST(RemoteImageStore, FetchesOnlyWebAddresses) {
    QTemporaryDir dir;
    const QString local = dir.filePath(u"a.png"_s);
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::encodedImage({4, 4}, Qt::blue));
    file.close();
    RemoteImageStore store;
    for (const QUrl& url : {QUrl::fromLocalFile(local), QUrl(u"qrc:/ai-faces/ai-face-crown-free.png"_s), QUrl(u"data:image/png;base64,AA"_s)}) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_FALSE(RemoteImageStore::isFetchable(url));
        EXPECT_FALSE(test::run(store.image(url)).has_value());
    }
}

TEST(RemoteImageStore, KeepsWithinItsByteBudgetAndDecodesHugeImagesSmaller) {
    test::CountingServer server;
    for (int i = 0; i < 4; ++i) server.answer(u"/%1.png"_s.arg(i), {200, test::encodedImage({100, 100}, Qt::green), "image/png"});
    // Three decoded 100 × 100 images (40,000 bytes each) fit; a fourth pushes out the oldest.
    RemoteImageStore store({.byteBudget = 3 * 40000, .thumbnailBudget = 1 << 20, .maxDecodedSide = 4096, .decodeThreads = 1});
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(test::run(store.image(server.url(u"/%1.png"_s.arg(i)))).has_value());
    EXPECT_LE(store.cachedBytes(), 3 * 40000);
    EXPECT_FALSE(store.cached(server.url(u"/0.png"_s)).has_value());
    EXPECT_TRUE(store.cached(server.url(u"/3.png"_s)).has_value());

    const QImage big = decodeImage(test::encodedImage({3000, 2000}, Qt::gray, "JPG"), 1024);
    EXPECT_EQ(big.size(), QSize(3000, 2000).scaled(1024, 1024, Qt::KeepAspectRatio));
    EXPECT_TRUE(decodeImage("nope", 1024).isNull());
}

TEST(RemoteImageStore, ThumbnailsComeFromAScaledCache) {
    test::CountingServer server;
    server.answer(u"/big.jpg"_s, {200, test::encodedImage({1600, 1200}, Qt::darkCyan, "JPG"), "image/jpeg"});
    RemoteImageStore store;
    const QUrl url = server.url(u"/big.jpg"_s);
    EXPECT_TRUE(store.thumbnail(url, QSize(64, 64)).isNull());  // starts the fetch
    EXPECT_TRUE(test::runUntil([&] { return store.cached(url).has_value(); }));
    // Asked for while loading: scaled with the decode, ready with the image.
    EXPECT_EQ(store.thumbnail(url, QSize(64, 64)).size(), QSize(85, 64));  // covers the box
    // A new size of a large cached image is scaled on a worker.
    EXPECT_TRUE(store.thumbnail(url, QSize(32, 32), Qt::KeepAspectRatio).isNull());
    EXPECT_TRUE(test::runUntil([&] { return !store.thumbnail(url, QSize(32, 32), Qt::KeepAspectRatio).isNull(); }));
    EXPECT_EQ(store.thumbnail(url, QSize(32, 32), Qt::KeepAspectRatio).size(), QSize(32, 24));  // fits in it
    EXPECT_EQ(server.count(u"/big.jpg"_s), 1);
}

TEST(ImageThumbnail, TallRuleAndPhases) {
    EXPECT_TRUE(ImageThumbnail::isTall({100, 121}));
    EXPECT_FALSE(ImageThumbnail::isTall({100, 120}));
    EXPECT_FALSE(ImageThumbnail::isTall({0, 100}));

    test::CountingServer server;
    server.answer(u"/wide.png"_s, {200, test::encodedImage({200, 100}, Qt::yellow), "image/png"});
    ImageThumbnail failing(server.url(u"/gone.png"_s), u"gone.png"_s, 160);
    QSignalSpy failed(&failing, &ImageThumbnail::failed);
    EXPECT_EQ(failing.phase(), ImageThumbnail::Phase::loading);
    EXPECT_EQ(failing.heightForWidth(300), 72);
    EXPECT_TRUE(test::runUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failing.phase(), ImageThumbnail::Phase::empty);
    EXPECT_EQ(failing.heightForWidth(300), 0);  // takes no space

    ImageThumbnail wide(server.url(u"/wide.png"_s), u"wide.png"_s, 160);
    EXPECT_TRUE(test::runUntil([&] { return wide.phase() == ImageThumbnail::Phase::shown; }));
    EXPECT_EQ(wide.heightForWidth(300), 150);
    EXPECT_EQ(wide.toolTip(), u"Open \"wide.png\""_s);
    // Already cached (the shared store): shown in the first frame, never loading.
    ImageThumbnail again(server.url(u"/wide.png"_s), u"wide.png"_s, 160);
    EXPECT_EQ(again.phase(), ImageThumbnail::Phase::shown);
}

TEST(ImageLightbox, MovesAroundTheListBothWays) {
    const QList<LightboxImage> five{{u"1"_s, QUrl(), u"a"_s}, {u"2"_s, QUrl(), u"b"_s}, {u"3"_s, QUrl(), u"c"_s},
                                    {u"4"_s, QUrl(), u"d"_s}, {u"5"_s, QUrl(), u"e"_s}};
    EXPECT_EQ(ImageLightboxSheet::positionOf(five, u"3"_s), 2);
    EXPECT_EQ(ImageLightboxSheet::positionOf(five, u"nope"_s), 0);
    EXPECT_EQ(ImageLightboxSheet::positionOf(five, std::nullopt), 0);
    EXPECT_EQ(ImageLightboxSheet::neighbour(five, 0, -1), u"5"_s);
    EXPECT_EQ(ImageLightboxSheet::neighbour(five, 4, +1), u"1"_s);
    EXPECT_EQ(ImageLightboxSheet::neighbour({}, 0, +1), std::nullopt);

    ImageLightboxSheet sheet(five, u"3"_s);
    EXPECT_EQ(sheet.positionText(), u"3 / 5"_s);
    QSignalSpy assigned(&sheet, &ImageLightboxSheet::openIdAssigned);
    for (int i = 0; i < 3; ++i) {
        sheet.next();
        sheet.setOpenId(assigned.last()[0].value<std::optional<QString>>());
    }
    EXPECT_EQ(sheet.positionText(), u"1 / 5"_s);

    ImageLightboxSheet one({{u"x"_s, QUrl(), u"only.png"_s}}, u"x"_s);
    EXPECT_FALSE(one.previousButton()->isVisibleTo(&one));
    EXPECT_FALSE(one.nextButton()->isVisibleTo(&one));
    EXPECT_TRUE(one.doneButton()->isVisibleTo(&one));

    QWidget host;
    EXPECT_EQ(presentImageLightbox(&host, {}, u"x"_s, {}), nullptr);  // an empty list is never shown
}

TEST(RemoteFileActions, NamesPathsLinksAndTitles) {
    struct NameCase {
        QString name, file;
    };
    for (const NameCase& c : std::vector<NameCase>{{u"a/b.pdf"_s, u"a-b.pdf"_s},
                                                  {u""_s, u"file"_s},
                                                  {u"."_s, u"file"_s},
                                                  {u".."_s, u"file"_s},
                                                  {u"../x"_s, u"..-x"_s},
                                                  {u"notes"_s, u"notes"_s}})
        EXPECT_EQ(RemoteFileActions::localFileName(c.name), c.file) << c.name.toStdString();

    const QString url = u"https://files.example/spec.pdf"_s;
    EXPECT_EQ(RemoteFileActions::localPathFor(url, u"spec.pdf"_s, u"/c"_s),
              u"/c/TaskFiles/"_s + QString::number(fnv1a64(url.toUtf8()), 16) + u"/spec.pdf"_s);
    EXPECT_NE(RemoteFileActions::localPathFor(url, u"x.pdf"_s, u"/c"_s),
              RemoteFileActions::localPathFor(u"https://other.example/x.pdf"_s, u"x.pdf"_s, u"/c"_s));

    struct LinkCase {
        QString link, normal;
    };
    for (const LinkCase& c : std::vector<LinkCase>{{u"  example.com/a \t"_s, u"https://example.com/a"_s},
                                                  {u"HTTPS://Example.com "_s, u"HTTPS://Example.com"_s},
                                                  {u"http://x.example"_s, u"http://x.example"_s},
                                                  {u"\nexample.com"_s, u"https://\nexample.com"_s}})
        EXPECT_EQ(RemoteFileActions::normaliseLink(c.link), c.normal) << c.link.toStdString();

    EXPECT_EQ(RemoteFileActions::openTitle(u"anything"_s, true), u"Open in Browser"_s);
    EXPECT_EQ(RemoteFileActions::openTitle(u"notes"_s, false), u"Open"_s);
    EXPECT_EQ(RemoteFileActions::openTitle(u"file.zzqx"_s, false), u"Open"_s);
}

TEST(RemoteFileActions, OpenTitleNamesTheDesktopsDefaultApplication) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"config"_s);
    QDir(dir.path()).mkpath(u"data/applications"_s);
    QFile list(dir.filePath(u"config/mimeapps.list"_s));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Default Applications]\napplication/pdf=paper-reader.desktop;\n");
    list.close();
    QFile entry(dir.filePath(u"data/applications/paper-reader.desktop"_s));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Paper Reader\n");
    entry.close();
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"config"_s).toUtf8());
    qputenv("XDG_CONFIG_DIRS", dir.filePath(u"none"_s).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(u"data"_s).toUtf8());
    // The system's folders stay searched (the MIME database lives there); ours come first.
    qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    EXPECT_EQ(RemoteFileActions::openTitle(u"Spec.PDF"_s, false), u"Open in Paper Reader"_s);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) qunsetenv(name);
}

class RemoteFileActionsLocal : public ::testing::Test {
protected:
    void SetUp() override { AppPaths::setRoot(root.path()); }
    void TearDown() override {
        AppPaths::setRoot(QString());
        setUrlOpener({});
    }
    QTemporaryDir root;
    test::CountingServer server;
};

TEST_F(RemoteFileActionsLocal, DownloadsOnceAndReportsFailures) {
    server.answer(u"/notes.txt"_s, {200, "hello", "text/plain"});
    RemoteFileActions actions;
    QList<std::optional<QString>> keys;
    QObject::connect(&actions, &RemoteFileActions::loadingKeyChanged, [&] { keys << actions.loadingKey(); });
    const QString url = server.url(u"/notes.txt"_s).toString();

    test::run(actions.preview(url, u"notes.txt"_s, u"row-1"_s));
    ASSERT_TRUE(actions.previewing().has_value());
    QFile copy(*actions.previewing());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "hello");
    EXPECT_EQ(keys, (QList<std::optional<QString>>{u"row-1"_s, std::nullopt}));

    // The second look opens the copy at once: no download, no busy row.
    keys.clear();
    actions.setPreviewing(std::nullopt);
    test::run(actions.preview(url, u"notes.txt"_s, u"row-1"_s));
    EXPECT_TRUE(actions.previewing().has_value());
    EXPECT_EQ(server.count(u"/notes.txt"_s), 1);
    EXPECT_TRUE(keys.isEmpty());

    // A 404 alerts and clears the busy row.
    test::run(actions.preview(server.url(u"/gone.pdf"_s).toString(), u"gone.pdf"_s, u"row-2"_s));
    EXPECT_EQ(actions.failure(), u"\"gone.pdf\" wouldn't open. Check your connection and try again?"_s);
    EXPECT_EQ(actions.loadingKey(), std::nullopt);

    // Not an address at all: nothing, silently.
    actions.setFailure(std::nullopt);
    EXPECT_EQ(test::run(actions.localCopy(u"::"_s, u"x"_s, u"k"_s)), std::nullopt);
    EXPECT_EQ(actions.failure(), std::nullopt);
}

TEST_F(RemoteFileActionsLocal, SavesACopyWhereAskedAndReveals) {
    server.answer(u"/a.txt"_s, {200, "content", "text/plain"});
    RemoteFileActions actions;
    QString revealed;
    actions.setRevealer([&](const QString& path) { revealed = path; });
    const QString destination = root.filePath(u"saved.txt"_s);
    actions.setSavePanel([&](const QString& suggested, const QString&) -> std::optional<QString> {
        EXPECT_EQ(suggested, u"a.txt"_s);
        return destination;
    });
    actions.saveCopy(server.url(u"/a.txt"_s).toString(), u"a.txt"_s, u"k"_s);
    EXPECT_TRUE(test::runUntil([&] { return !revealed.isEmpty(); }));
    EXPECT_EQ(revealed, destination);
    QFile saved(destination);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "content");

    // Cancelling the panel starts nothing.
    actions.setSavePanel([](const QString&, const QString&) -> std::optional<QString> { return std::nullopt; });
    actions.saveCopy(server.url(u"/b.txt"_s).toString(), u"b.txt"_s, u"k"_s);
    test::drain();
    EXPECT_EQ(server.count(u"/b.txt"_s), 0);

    // A place that cannot be written: the save alert.
    actions.setSavePanel([&](const QString&, const QString&) -> std::optional<QString> { return root.filePath(u"no/such/dir/x.txt"_s); });
    actions.saveCopy(server.url(u"/a.txt"_s).toString(), u"a.txt"_s, u"k"_s);
    EXPECT_TRUE(test::runUntil([&] { return actions.failure().has_value(); }));
    EXPECT_EQ(actions.failure(), u"\"a.txt\" wouldn't save there. Try another folder?"_s);
}

TEST_F(RemoteFileActionsLocal, MenusLinksAndTheClipboard) {
    RemoteFileActions actions;
    QMenu fileMenu, linkMenu;
    populateFileActionsMenu(fileMenu, u"https://x.example/a.txt"_s, u"a.txt"_s, u"k"_s, false, actions,
                            [](QMenu& menu) { menu.addAction(u"Remove"_s); });
    populateFileActionsMenu(linkMenu, u" example.com "_s, u"example.com"_s, u"k"_s, true, actions);
    QStringList fileTitles, linkTitles;
    for (QAction* a : fileMenu.actions()) fileTitles << a->text();
    for (QAction* a : linkMenu.actions()) linkTitles << a->text();
    EXPECT_EQ(fileTitles.first(), u"Quick Look"_s);
    EXPECT_EQ(fileTitles.value(2), u"Save a Copy\u2026"_s);
    EXPECT_EQ(fileTitles.last(), u"Remove"_s);
    EXPECT_EQ(linkTitles, (QStringList{u"Open in Browser"_s, u"Copy Link"_s}));

    QUrl opened;
    setUrlOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    linkMenu.actions().first()->trigger();
    EXPECT_EQ(opened, QUrl(u"https://example.com"_s));
    linkMenu.actions().last()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://example.com"_s);
    actions.copyLink(u" https://x.example/a.txt "_s, false);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u" https://x.example/a.txt "_s);  // a file's address is copied unchanged
}

}  // namespace
}  // namespace velmora
