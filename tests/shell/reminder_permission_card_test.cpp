// The in-app ask for reminder permission: when it shows, the three-day quiet after "Not now", and
// "Remind me" scheduling the day again once allowed.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/reminder_permission_card.h"
#include "foundation/clock.h"
#include "foundation/user_defaults.h"
#include "support/async_runner.h"
#include "sync/reminder_permission.h"
#include "ui/themed.h"
#include "ui/shell_button.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct ReminderAsk : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    ReminderPermission permission{defaults};
    const QDateTime t = QDateTime(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC);
    TestClock clock{t};
    ScopedClock scopedClock{clock};
};

TEST_F(ReminderAsk, TheCardShowsTheCountAndNotNowKeepsItQuietForThreeDays) {
    QWidget window;
    auto& card = *new ReminderPermissionCard(permission, &window);
    window.show();
    EXPECT_FALSE(card.isVisible());
    permission.offer(0, t);
    EXPECT_FALSE(permission.isAsking()) << "nothing to gain";
    permission.offer(1, t);
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.titleLabel()->text(), u"You have a task coming up today"_s);
    EXPECT_EQ(ReminderPermissionCard::waitingText(3), u"You have 3 tasks coming up today"_s);
    EXPECT_EQ(card.allowButton()->text(), u"Remind me"_s);
    EXPECT_EQ(card.laterButton()->text(), u"Not now"_s);

    // It slides out before it goes.
    card.laterButton()->click();
    EXPECT_TRUE(card.isVisible());
    clock.advance(std::chrono::seconds(1));
    test::drain();
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(card.presence(), 0);
    permission.offer(2, t.addSecs(ReminderPermission::quietSeconds - 1));
    EXPECT_FALSE(permission.isAsking());
    permission.offer(2, t.addSecs(ReminderPermission::quietSeconds));
    EXPECT_TRUE(permission.isAsking());
    EXPECT_EQ(card.titleLabel()->text(), u"You have 2 tasks coming up today"_s);
}

TEST_F(ReminderAsk, RemindMeSchedulesTheDayAgainOnlyWhenAllowed) {
    int rescheduled = 0;
    permission.reschedule = [&rescheduled]() -> QCoro::Task<void> {
        ++rescheduled;
        co_return;
    };
    for (const bool granted : {false, true}) {
        permission.requestSystem = [granted]() -> QCoro::Task<bool> { co_return granted; };
        permission.offer(1, t);
        test::finish(permission.allow());
        EXPECT_FALSE(permission.isAsking());
    }
    EXPECT_EQ(rescheduled, 1);
}

}  // namespace
}  // namespace velmora
