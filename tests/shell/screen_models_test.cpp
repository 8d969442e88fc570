#include <gtest/gtest.h>

#include <QThread>

#include "shell/screen_models.h"
#include "support/async_runner.h"

namespace velmora {
namespace {

// A model that says on which thread it went away.
struct Model {
    QUuid workspaceId;
    std::optional<QUuid> userId;
    std::function<void(bool)> gone;
    ~Model() {
        if (gone) gone(isMainThread());
    }
};
using Models = ScreenModels<Model, Model, Model, Model>;

QUuid id(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

struct ScreenModelsTest : ::testing::Test {
    QMap<QString, int> built;
    QList<bool> releasedOnMain;
    std::shared_ptr<Models> models = Models::make({
        .makeDashboard = [this](QUuid user, QUuid workspace) { return make(QStringLiteral("dashboard"), workspace, user); },
        .makeInboxScreen = [this](QUuid workspace, QUuid user) { return make(QStringLiteral("inbox"), workspace, user); },
        .makeProjectsScreen = [this](QUuid workspace, std::optional<QUuid> user) { return make(QStringLiteral("projects"), workspace, user); },
        .makeCalendarScreen = [this](QUuid user, QUuid workspace) { return make(QStringLiteral("calendar"), workspace, user); },
    });

    std::shared_ptr<Model> make(const QString& section, QUuid workspace, std::optional<QUuid> user) {
        ++built[section];
        auto model = std::make_shared<Model>(Model{workspace, user, {}});
        model->gone = [this](bool onMain) { releasedOnMain << onMain; };
        return model;
    }
};

TEST_F(ScreenModelsTest, OneEntryPerSectionKeyedByWorkspaceAndUser) {
    const auto first = models->calendarScreen(id(1), id(10));
    EXPECT_EQ(models->calendarScreen(id(1), id(10)), first);
    EXPECT_EQ(built[QStringLiteral("calendar")], 1);
    EXPECT_EQ(first->workspaceId, id(10));  // the argument order reaches the builder
    EXPECT_EQ(first->userId, id(1));

    // A to B and back to A builds three times; A's models come back fresh.
    const auto b = models->calendarScreen(id(1), id(11));
    const auto again = models->calendarScreen(id(1), id(10));
    EXPECT_EQ(built[QStringLiteral("calendar")], 3);
    EXPECT_NE(again.get(), b.get());

    // Other sections were never asked, so never built; inbox has its own order of arguments.
    EXPECT_EQ(built.value(QStringLiteral("dashboard")), 0);
    const auto inbox = models->inboxScreen(id(10), id(1));
    EXPECT_EQ(inbox->workspaceId, id(10));
    EXPECT_EQ(models->dashboardModel(id(1), id(10))->workspaceId, id(10));

    // Projects without a user and with one are different keys.
    const auto anonymous = models->projectsScreen(id(10), std::nullopt);
    EXPECT_NE(models->projectsScreen(id(10), id(1)), anonymous);
    EXPECT_EQ(built[QStringLiteral("projects")], 2);
}

TEST_F(ScreenModelsTest, AReplacedModelGoesOnlyAfterItsSuccessorIsBuilt) {
    std::weak_ptr<Model> old;
    bool oldAliveWhileBuilding = false;
    auto models2 = Models::make({.makeDashboard = [&](QUuid user, QUuid workspace) {
        oldAliveWhileBuilding = !old.expired();
        return std::make_shared<Model>(Model{workspace, user, {}});
    }});
    old = models2->dashboardModel(id(1), id(10));
    oldAliveWhileBuilding = false;
    models2->dashboardModel(id(1), id(11));
    EXPECT_TRUE(oldAliveWhileBuilding);
    EXPECT_TRUE(old.expired());
}

TEST_F(ScreenModelsTest, TheLastReferenceDroppedOnAWorkerIsReleasedOnTheGuiThread) {
    models->inboxScreen(id(10), id(1));
    models->calendarScreen(id(1), id(10));
    QThread* worker = QThread::create([held = std::move(models)]() mutable { held.reset(); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_TRUE(releasedOnMain.isEmpty());
    test::drain();
    EXPECT_EQ(releasedOnMain, (QList<bool>{true, true}));

    auto flag = OnScreenFlag::make();
    EXPECT_FALSE(flag->value);
}

}  // namespace
}  // namespace velmora
