// The broken-connections store never shows one user's rows to another, however late they come.
#include <QObject>

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include "repositories/connection_health_repository.h"
#include "support/async_runner.h"
#include "sync/connection_health_store.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }

// Answers each load with one broken row of the asked user, once `gate` is renamed.
class HeldHealth final : public ConnectionHealthRepositoring {
public:
    QObject gate;
    QCoro::Task<QList<ConnectionHealth>> brokenConnections(QUuid userId) override {
        co_await qCoro(&gate, &QObject::objectNameChanged);
        ConnectionHealth row;
        row.id = QUuid::createUuid();
        row.userId = userId;
        row.provider = u"zoom"_s;
        row.state = u"broken"_s;
        co_return QList<ConnectionHealth>{row};
    }
};

TEST(ConnectionHealthStoreTest, ALoadThatEndsAfterTheUserChangedIsDropped) {
    auto repository = std::make_shared<HeldHealth>();
    ConnectionHealthStore store(repository);
    store.setUser(id(1));
    auto late = test::start(store.refresh());
    store.setUser(id(2));
    repository->gate.setObjectName(u"answer"_s);
    ASSERT_TRUE(test::runUntil([&] { return late->done; }));
    EXPECT_TRUE(store.broken().isEmpty()) << "the first user's rows never land";

    auto current = test::start(store.refresh());
    repository->gate.setObjectName(u"again"_s);
    ASSERT_TRUE(test::runUntil([&] { return current->done; }));
    ASSERT_EQ(store.broken().size(), 1);
    EXPECT_EQ(store.broken().first().userId, id(2));
}

}  // namespace
}  // namespace velmora
