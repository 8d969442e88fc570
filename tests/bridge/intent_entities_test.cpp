#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bridge/intent_entities.h"
#include "bridge/widget_bridge.h"
#include "foundation/files.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QChar(u'0'))); }

WidgetSnapshot snapshot() {
    WidgetSnapshot s = WidgetSnapshot::signedOut(QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC));
    s.isSignedIn = true;
    WidgetSnapshot::Item open;
    open.id = id(1);
    open.title = u"Listed"_s;
    open.priority = u"high"_s;
    WidgetSnapshot::Item done;
    done.id = id(2);
    done.title = u"Done item"_s;
    done.isDone = true;
    done.priority = u"low"_s;
    s.items = {open, done};
    const auto block = [](int task, const QString& title, bool isDone) {
        WidgetSnapshot::Block b;
        b.id = QUuid::createUuid();
        b.taskId = id(task);
        b.title = title;
        b.isDone = isDone;
        b.start = QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
        b.end = b.start.addSecs(1800);
        b.priority = u"medium"_s;
        return b;
    };
    s.blocks = {block(1, u"Booked title"_s, true), block(3, u"First block"_s, false), block(3, u"Second block"_s, true)};
    s.workspaces = {{id(10), u"Studio"_s}, {id(11), u"Home"_s}};
    return s;
}

TEST(IntentQueries, TasksAndWorkspacesFromTheSnapshot) {
    const auto s = snapshot();
    EXPECT_EQ(TodayTaskQuery::all(s), (QList<TodayTaskEntity>{{id(1), u"Listed"_s, false},
                                                              {id(2), u"Done item"_s, true},
                                                              {id(3), u"First block"_s, false}}));
    EXPECT_EQ(TodayTaskQuery::suggested(s).size(), 2);
    EXPECT_EQ(TodayTaskQuery::entities(s, {id(3), id(2), id(2), id(9)}),
              (QList<TodayTaskEntity>{{id(2), u"Done item"_s, true}, {id(3), u"First block"_s, false}}));
    EXPECT_EQ(TodayTaskQuery::all(s)[1].subtitle(), u"Done"_s);
    EXPECT_EQ(WorkspaceQuery::entities(s, {id(11), id(10)}),
              (QList<WorkspaceEntity>{{id(10), u"Studio"_s}, {id(11), u"Home"_s}}));
    for (const auto& none : {std::optional<WidgetSnapshot>()}) {
        EXPECT_TRUE(TodayTaskQuery::all(none).isEmpty());
        EXPECT_TRUE(WorkspaceQuery::all(none).isEmpty());
    }
}

TEST(IntentQueries, ReadsTheSharedFileAfresh) {
    QTemporaryDir root;
    AppPaths::setRoot(root.path());
    EXPECT_FALSE(intentSnapshotOrEmpty().isSignedIn);
    WidgetBridge::write(snapshot());
    EXPECT_EQ(WorkspaceQuery::all(WidgetBridge::readSnapshot()).size(), 2);
    AppPaths::setRoot({});
}

}  // namespace
}  // namespace velmora
