#include "platform/single_instance.h"
#include "run_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace velmora {
namespace {

QString uniqueKey() { return QStringLiteral("velmora-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }


TEST(LaunchRequest, ReadsLinksAndFilesFromArguments) {
    const LaunchRequest request = LaunchRequest::fromArguments(
        {QStringLiteral("--reverse"), QStringLiteral("velmora://task/8F3C2A1E-0000-4000-8000-000000000001"),
         QStringLiteral("notes.txt"), QStringLiteral("/tmp/a b.pdf"), QStringLiteral("file:///tmp/c.png"),
         QStringLiteral("https://example.com/elsewhere")},
        QStringLiteral("/home/someone"));
    ASSERT_EQ(request.urls.size(), 1);
    EXPECT_EQ(request.urls[0].host(), QStringLiteral("task"));
    EXPECT_EQ(request.files, (QStringList{QStringLiteral("/home/someone/notes.txt"), QStringLiteral("/tmp/a b.pdf"),
                                          QStringLiteral("/tmp/c.png")}));
    EXPECT_EQ(LaunchRequest::fromArguments(request.toArguments(), QStringLiteral("/")), request);
}

TEST(LaunchRequest, OddPathsAreHandedOnAsTheSameFiles) {
    // "//" once went on as "file://", which the running instance read as no file at all; and
    // "file://" itself once became an empty path.
    const LaunchRequest request = LaunchRequest::fromArguments(
        {QStringLiteral("//"), QStringLiteral("//host/share"), QStringLiteral("a//b/../c"), QStringLiteral("%41"),
         QStringLiteral("file://"), QStringLiteral("file://@host/x"), QStringLiteral("/[x"),
         QStringLiteral("velmora://task/1/p##1")},
        QStringLiteral("/home/someone"));
    EXPECT_EQ(request.files, (QStringList{QStringLiteral("/"), QStringLiteral("/host/share"),
                                          QStringLiteral("/home/someone/a/c"), QStringLiteral("/home/someone/%41"),
                                          QStringLiteral("/host/x"), QStringLiteral("/[x")}));
    ASSERT_EQ(request.urls.size(), 1);
    EXPECT_EQ(request.urls[0].fragment(QUrl::FullyDecoded), QStringLiteral("#1"));
    EXPECT_EQ(LaunchRequest::fromArguments(request.toArguments(), QStringLiteral("/")), request);
}

TEST(SingleInstance, SecondLaunchHandsItsRequestToTheFirstOverALocalSocket) {
    const QString key = uniqueKey();
    SingleInstance first(key, SingleInstance::Transport::localSocket);
    ASSERT_TRUE(first.claim());
    EXPECT_EQ(first.activeTransport(), SingleInstance::Transport::localSocket);

    std::vector<LaunchRequest> received;
    QStringList texts;
    QObject::connect(&first, &SingleInstance::requestReceived, [&](const LaunchRequest& r) { received.push_back(r); });
    QObject::connect(&first, &SingleInstance::makeTaskRequested, [&](const QString& t) { texts.append(t); });

    SingleInstance second(key, SingleInstance::Transport::localSocket);
    EXPECT_FALSE(second.claim());
    LaunchRequest request;
    request.urls = {QUrl(QStringLiteral("velmora://auth-callback?code=abc"))};
    request.files = {QStringLiteral("/tmp/dropped file.txt")};
    ASSERT_TRUE(second.handOff(request));
    ASSERT_TRUE(test::runUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.front(), request);

    ASSERT_TRUE(second.sendMakeTask(QStringLiteral("Call the printer about the quote")));
    ASSERT_TRUE(test::runUntil([&] { return !texts.isEmpty(); }));
    EXPECT_EQ(texts, QStringList{QStringLiteral("Call the printer about the quote")});

    QStringList shortcuts;
    QObject::connect(&first, &SingleInstance::shortcutRequested, [&](const QString& name) { shortcuts.append(name); });
    ASSERT_TRUE(second.sendShortcut(QStringLiteral("complete")));
    ASSERT_TRUE(test::runUntil([&] { return !shortcuts.isEmpty(); }));
    EXPECT_EQ(shortcuts, QStringList{QStringLiteral("complete")});
}

TEST(SingleInstance, ShortcutArgumentIsTheLastOneGiven) {
    EXPECT_EQ(SingleInstance::shortcutArgument({QStringLiteral("velmora://section/today")}), std::nullopt);
    EXPECT_EQ(SingleInstance::shortcutArgument({QStringLiteral("--shortcut=focus"), QStringLiteral("--shortcut=complete")}),
              QStringLiteral("complete"));
    // A shortcut is no file or link to open.
    EXPECT_TRUE(LaunchRequest::fromArguments({QStringLiteral("--shortcut=focus")}, QStringLiteral("/")).isEmpty());
}

TEST(SingleInstance, HandOffFailsWhenNobodyRuns) {
    SingleInstance lonely(uniqueKey(), SingleInstance::Transport::localSocket);
    EXPECT_FALSE(lonely.handOff({}));
}

}  // namespace
}  // namespace velmora
