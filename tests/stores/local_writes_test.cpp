// The app's own recent writes and the freshness of cached screen loads.
#include <gtest/gtest.h>

#include "stores/load_freshness.h"
#include "stores/local_writes.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QDateTime t0(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);

QDateTime at(qint64 ms) { return t0.addMSecs(ms); }

TEST(LocalWrites, ANotedRowIsAnEchoForFiveSeconds) {
    LocalWrites writes;
    const QUuid row = QUuid::createUuid();
    writes.note(QList<QUuid>{row}, at(0));
    struct Case {
        const char* name;
        QDateTime when;
        bool echo;
    };
    for (const Case& c : {Case{"at once", at(0), true}, Case{"4.9 s later", at(4900), true},
                          Case{"5.0 s later", at(5000), false}, Case{"before the note", at(-1000), true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(writes.isEcho({row}, c.when), c.echo);
    }
    // Noting it again at 3 s carries the window to 8 s.
    writes.note(QList<QUuid>{row}, at(3000));
    EXPECT_TRUE(writes.isEcho({row}, at(7900)));
    EXPECT_FALSE(writes.isEcho({row}, at(8000)));
    // Either id of a change may be the noted one; absent ids and empty lists never are.
    EXPECT_TRUE(writes.isEcho({std::nullopt, QUuid::createUuid(), row}, at(4000)));
    EXPECT_FALSE(writes.isEcho({std::nullopt}, at(4000)));
    EXPECT_FALSE(writes.isEcho({}, at(4000)));
}

TEST(LocalWrites, EveryNoteCountsOneChangeAndIsEchoCountsNone) {
    LocalWrites writes;
    EXPECT_EQ(writes.changeCount(), 0);
    writes.note(QList<QUuid>{}, at(0));
    writes.note(QList<std::optional<QUuid>>{std::nullopt, std::nullopt}, at(0));
    writes.note(QList<QUuid>{QUuid::createUuid(), QUuid::createUuid()}, at(0));
    EXPECT_EQ(writes.changeCount(), 3);
    writes.isEcho({QUuid::createUuid()}, at(0));
    writes.countChange();
    EXPECT_EQ(writes.changeCount(), 4);
}

TEST(LoadFreshness, ALoadStaysFreshForThirtySecondsUntilAChangeIsCounted) {
    LocalWrites writes;
    LoadFreshness freshness(writes);
    const QString key = u"inbox:A:B"_s;
    EXPECT_FALSE(freshness.isFresh(key, at(0)));

    const qint64 before = freshness.changeCount();
    freshness.markLoaded(key, before, at(0));
    EXPECT_TRUE(freshness.isFresh(key, at(29900)));
    EXPECT_FALSE(freshness.isFresh(key, at(30000)));
    EXPECT_TRUE(freshness.isFresh(key, at(-5000)));
    EXPECT_FALSE(freshness.isFresh(u"projects:A"_s, at(1000)));

    // A change counted while the load ran leaves it stale at once.
    writes.countChange();
    EXPECT_FALSE(freshness.isFresh(key, at(1000)));
    freshness.markLoaded(key, freshness.changeCount(), at(2000));
    EXPECT_TRUE(freshness.isFresh(key, at(2000)));
    writes.note(QList<QUuid>{}, at(3000));
    EXPECT_FALSE(freshness.isFresh(key, at(3000)));
}

}  // namespace
}  // namespace velmora
