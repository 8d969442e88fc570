#include <gtest/gtest.h>

#include <QCoreApplication>

#include "shell/update_notices.h"
#include "window_test_support.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

using test::FakeUpdates;

TEST(UpdateNoticesTest, WhatsNewShowsOnlyNotesAndClosingClearsIt) {
    FakeUpdates updates;
    updates.just = JustUpdated{u"2.4"_s, {}};
    EXPECT_EQ(UpdateNotices::whatsNewItem(updates), std::nullopt);
    EXPECT_TRUE(updates.just);  // stays set
    updates.just->notes = {u"Faster search"_s};
    ASSERT_TRUE(UpdateNotices::whatsNewItem(updates));
    UpdateNotices::setWhatsNewItem(updates, updates.just);
    EXPECT_TRUE(updates.just);
    UpdateNotices::setWhatsNewItem(updates, std::nullopt);
    EXPECT_FALSE(updates.just);
}

TEST(UpdateNoticesTest, TheUnsupportedButtonInstallsAWaitingUpdateElseChecks) {
    FakeUpdates updates;
    EXPECT_EQ(UpdateNotices::unsupported(updates, u"2.0"_s), std::nullopt);
    updates.below = u"2.3"_s;
    EXPECT_EQ(UpdateNotices::unsupported(updates, u"2.0"_s), (UpdateNotices::Unsupported{u"2.0"_s, u"2.3"_s, false}));
    UpdateNotices::updateFromUnsupported(updates);
    UpdateNotices::updateFromUnsupported(updates);
    EXPECT_EQ(updates.checks, 2);
    EXPECT_EQ(updates.installs, 0);

    updates.pending = true;
    EXPECT_TRUE(UpdateNotices::unsupported(updates, u"2.0"_s)->canRestart);
    UpdateNotices::updateFromUnsupported(updates);
    EXPECT_EQ(updates.installs, 1);
    updates.canInstall = false;
    UpdateNotices::updateFromUnsupported(updates);
    EXPECT_EQ(updates.installs, 1);
    EXPECT_EQ(updates.checks, 2);
}

TEST(UpdateNoticesTest, WithoutAVersionTheRunningOneReadsAsAQuestionMark) {
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(UpdateNotices::runningAppVersion(), u"?"_s);
    QCoreApplication::setApplicationVersion(u"3.1"_s);
    EXPECT_EQ(UpdateNotices::runningAppVersion(), u"3.1"_s);
    QCoreApplication::setApplicationVersion(saved);
}

}  // namespace
}  // namespace velmora
