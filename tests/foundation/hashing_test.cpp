#include "foundation/hashing.h"
#include "foundation/shared_enums.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Hasher, FeedsStructureNotJustValues) {
    const std::optional<qint64> none, zero = 0;
    EXPECT_NE(Hasher(1).add(none).result(), Hasher(1).add(zero).result());
    // A list feeds its count, so moving an element across a boundary changes the hash.
    const QList<qint64> a{1, 2}, b{1};
    const QList<qint64> c{}, d{2};
    EXPECT_NE(Hasher(1).add(a).add(c).result(), Hasher(1).add(b).add(d).result());
    EXPECT_EQ(Hasher(1).add(0.0).result(), Hasher(1).add(-0.0).result());
    EXPECT_EQ(Hasher(3).add(TaskStatus::done).result(), Hasher(3).add(TaskStatus::done).result());
    EXPECT_NE(Hasher(3).add(TaskStatus::done).result(), Hasher(3).add(TaskStatus::todo).result());
}

TEST(Fnv1a64, PublishedVectors) {
    struct Case {
        const char* text;
        quint64 hash;
    };
    for (const Case c : std::vector<Case>{{"", 0xcbf29ce484222325ull}, {"a", 0xaf63dc4c8601ec8cull}, {"foobar", 0x85944171f73967e8ull}})
        EXPECT_EQ(fnv1a64(QByteArrayView(c.text)), c.hash) << c.text;
}
