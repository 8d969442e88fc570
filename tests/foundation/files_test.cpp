#include "foundation/files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

TEST(Files, AtomicWriteCreatesFoldersAndReplacesWholeFiles) {
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("Snapshots/nested/today.json"));
    EXPECT_EQ(readFileIfExists(path), std::nullopt);

    writeFileAtomically(path, "first version, rather long");
    writeFileAtomically(path, "second");
    EXPECT_EQ(readFileIfExists(path), QByteArray("second"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Snapshots/nested"))).entryList(QDir::Files),
              QStringList{QStringLiteral("today.json")});
}

TEST(Files, FailuresNameThePath) {
    QTemporaryDir dir;
    const auto blocker = dir.filePath(QStringLiteral("plain-file"));
    writeFileAtomically(blocker, "x");
    const auto impossible = blocker + QStringLiteral("/inside.json");
    try {
        writeFileAtomically(impossible, "data");
        FAIL() << "expected a FileError";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), impossible);
        EXPECT_FALSE(e.reason().isEmpty());
    }
    EXPECT_EQ(readFileIfExists(blocker), QByteArray("x"));
}

TEST(AppPaths, RootFromSetterOrEnvironmentHoldsEveryFolder) {
    QTemporaryDir fromEnv;
    QTemporaryDir fromSetter;
    const auto previousEnv = qgetenv("VELMORA_DATA_ROOT");
    qputenv("VELMORA_DATA_ROOT", fromEnv.path().toUtf8());

    struct Case {
        const char* name;
        QString (*folder)();
        const char* leaf;
    };
    const Case cases[] = {
        {"application support", &AppPaths::applicationSupport, "application-support"},
        {"caches", &AppPaths::caches, "caches"},
        {"app group", &AppPaths::appGroupContainer, "app-group"},
        {"preferences", &AppPaths::preferences, "preferences"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.folder(), fromEnv.path() + u'/' + QString::fromLatin1(c.leaf));
        EXPECT_TRUE(QDir(c.folder()).exists());
        AppPaths::setRoot(fromSetter.path());
        EXPECT_EQ(c.folder(), fromSetter.path() + u'/' + QString::fromLatin1(c.leaf));
        AppPaths::setRoot(QString());
    }
    qunsetenv("VELMORA_DATA_ROOT");
    QStandardPaths::setTestModeEnabled(true);  // the XDG folders, but not the user's own
    EXPECT_EQ(AppPaths::caches(), QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                      QStringLiteral("/velmora"));
    QStandardPaths::setTestModeEnabled(false);
    if (!previousEnv.isEmpty()) {
        qputenv("VELMORA_DATA_ROOT", previousEnv);
    }
}

}  // namespace
