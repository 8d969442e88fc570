#include "foundation/uuid_source.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace velmora;

TEST(UuidSource, SequenceHandsOutGivenIdsThenDeterministicOnes) {
    const QUuid first = QUuid::fromString(QStringLiteral("8f3c2a1e-0000-4000-8000-00000000abcd"));
    const QUuid second = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    SequenceUuidSource source({first, second});
    const QUuid expected[] = {
        first,
        second,
        QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000001")),
        QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000002")),
    };
    for (const auto& id : expected) {
        EXPECT_EQ(source.next(), id);
    }
    // A second source starts the deterministic run afresh.
    EXPECT_EQ(SequenceUuidSource().next(), expected[2]);
}

TEST(UuidSource, RandomIdsAreVersionFourAndDistinct) {
    RandomUuidSource source;
    QSet<QUuid> seen;
    for (int i = 0; i < 200; ++i) {
        const auto id = source.next();
        EXPECT_EQ(id.version(), QUuid::Random);
        EXPECT_EQ(id.variant(), QUuid::DCE);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST(UuidSource, ScopedSourceReplacesAndRestoresTheProcessSource) {
    UuidSource& real = UuidSource::system();
    SequenceUuidSource sequence;
    {
        ScopedUuidSource scope(sequence);
        EXPECT_EQ(UuidSource::system().next(), QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000001")));
    }
    EXPECT_EQ(&UuidSource::system(), &real);
}
