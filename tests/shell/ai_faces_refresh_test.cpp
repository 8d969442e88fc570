#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/clock.h"
#include "shell/ai_faces_refresh.h"
#include "stores/ai_face_store.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"
#include "window_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using test::uuidN;

struct AiFacesRefreshTest : ::testing::Test {
    test::WindowFixture f;
    AiFaceStore store;
    QObject view;
    QList<QUuid> asked;
    bool failing = false;
    QList<AiFaceStateRule::Run> runs;
    int notified = 0;
    std::unique_ptr<AiFacesRefresh> refresh;

    AiFacesRefreshTest() {
        QObject::connect(&store, &AiFaceStore::statesChanged, [this] { ++notified; });
        refresh = std::make_unique<AiFacesRefresh>(
            store, f.environment->realtime(),
            [this](QUuid workspaceId) -> QCoro::Task<QList<AiFaceStateRule::Run>> {
                asked << workspaceId;
                if (failing) throw std::runtime_error("offline");
                co_return runs;
            },
            f.clock, &view);
    }
    AiFaceStateRule::Run run(int member, const QString& status) const {
        return {.memberId = uuidN(member), .status = status, .createdAt = f.clock.now().addSecs(-60)};
    }
};

TEST_F(AiFacesRefreshTest, TheLoopRefreshesEveryFiveMinutesAndWritesOnlyDifferences) {
    runs = {run(1, u"running"_s), run(2, u"done"_s), run(1, u"done"_s)};
    refresh->setWorkspaceId(uuidN(10));
    test::drain();
    ASSERT_EQ(asked, QList<QUuid>{uuidN(10)});
    EXPECT_EQ(store.states().size(), 2);
    EXPECT_EQ(store.state(uuidN(1)), AiFaceStateRule::state({run(1, u"running"_s), run(1, u"done"_s)}, f.clock.now()));
    EXPECT_EQ(notified, 1);

    f.clock.advance(299s);
    EXPECT_EQ(asked.size(), 1);
    f.clock.advance(1s);
    test::drain();
    EXPECT_EQ(asked.size(), 2);

    // The same faces are not written again; a failed fetch leaves them.
    const int before = notified;
    const QHash<QUuid, AiFaceState> shown = store.states();
    test::finish(refresh->refresh(uuidN(10)));
    EXPECT_EQ(notified, before);
    failing = true;
    test::finish(refresh->refresh(uuidN(10)));
    EXPECT_EQ(store.states(), shown);
    EXPECT_EQ(notified, before);
}

TEST_F(AiFacesRefreshTest, AnotherWorkspaceRestartsTheLoopAndNoneEmptiesTheFaces) {
    runs = {run(1, u"running"_s)};
    refresh->setWorkspaceId(uuidN(10));
    refresh->setWorkspaceId(uuidN(10));
    test::drain();
    EXPECT_EQ(asked.size(), 1);
    runs = {run(5, u"running"_s)};
    refresh->setWorkspaceId(uuidN(11));
    test::drain();
    EXPECT_EQ(asked.last(), uuidN(11));
    EXPECT_EQ(store.states().keys(), QList<QUuid>{uuidN(5)});
    EXPECT_EQ(f.clock.sleeperCount(), 1);  // only the new loop waits

    refresh->setWorkspaceId(std::nullopt);
    test::drain();
    EXPECT_TRUE(store.states().isEmpty());
    EXPECT_EQ(asked.size(), 2);
    refresh->stop();
    test::drain();
    EXPECT_EQ(f.clock.sleeperCount(), 0);
}

}  // namespace
}  // namespace velmora
