#include "platform/search_index.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace velmora {
namespace {

SearchableItem item(const QString& id, const QString& title) {
    SearchableItem i;
    i.uniqueIdentifier = id;
    i.domainIdentifier = QStringLiteral("tasks");
    i.title = title;
    i.contentDescription = QStringLiteral("Launch · due Mar 1, 2025");
    i.keywords = {QStringLiteral("high"), QStringLiteral("todo")};
    i.contentCreationDate = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    i.dueDate = QDateTime(QDate(2025, 3, 1), QTime(0, 0), Qt::UTC);
    i.rankingHint = 0.1;
    i.expirationDate = QDateTime(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);
    return i;
}

TEST(LocalSearchIndexFile, KeepsIndexedItemsAcrossReadsAndForgetsDeletedOnes) {
    QTemporaryDir dir;
    LocalSearchIndexFile file(dir.filePath(QStringLiteral("index/search-index.json")));
    EXPECT_TRUE(file.items().isEmpty());

    QCoro::waitFor(file.indexItems({item(QStringLiteral("velmora://task/A"), QStringLiteral("One")),
                                    item(QStringLiteral("velmora://task/B"), QStringLiteral("Two"))}));
    QCoro::waitFor(file.indexItems({item(QStringLiteral("velmora://task/A"), QStringLiteral("One, renamed"))}));
    const auto items = LocalSearchIndexFile(file.path()).items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], item(QStringLiteral("velmora://task/A"), QStringLiteral("One, renamed")));

    QCoro::waitFor(file.deleteItems({QStringLiteral("velmora://task/A")}));
    ASSERT_EQ(file.items().size(), 1);
    EXPECT_EQ(file.items()[0].uniqueIdentifier, QStringLiteral("velmora://task/B"));
    QCoro::waitFor(file.deleteAllItems());
    EXPECT_TRUE(file.items().isEmpty());
}

}  // namespace
}  // namespace velmora
