// Notification preferences against the local backend: created on the first save, updated on
// the next, read back with the columns saved.
#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct SettingsLive : test::LiveRepositories {};

TEST_F(SettingsLive, PreferencesAreCreatedThenUpdatedByTheSameSave) {
    SettingsRepositoring& settings = *owner.repos.settings;
    // New accounts get a row; start from none to see the first save create it.
    test::rest(owner.user.accessToken, "DELETE", u"/rest/v1/notification_prefs?user_id=eq."_s + owner.user.id);
    EXPECT_FALSE(test::finish(settings.fetchNotificationPrefs(owner.id())).has_value());

    NotificationPrefs prefs = NotificationPrefs::defaults(owner.id());
    prefs.digestFrequency = DigestFrequency::weekly;
    prefs.workDays = {1, 2, 3};
    EXPECT_EQ(test::finish(settings.saveNotificationPrefs(prefs)), prefs);
    prefs.digestHour = 17;
    prefs.chatQuietHours = true;
    EXPECT_EQ(test::finish(settings.saveNotificationPrefs(prefs)), prefs);
    EXPECT_EQ(test::finish(settings.fetchNotificationPrefs(owner.id())), prefs);

    // Someone else's preferences are neither read nor written.
    const test::Person other = test::Person::signUp();
    EXPECT_FALSE(test::finish(other.repos.settings->fetchNotificationPrefs(owner.id())).has_value());
    test::failureOf(other.repos.settings->saveNotificationPrefs(prefs));
}

}  // namespace
}  // namespace velmora
