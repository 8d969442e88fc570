// The settings repository: one row per user, read and saved with the same 27 columns.
#include <gtest/gtest.h>

#include "models/model_test_support.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid user = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);

struct SettingsTest : test::RepositoryHarness {};

TEST_F(SettingsTest, PreferencesAreReadAndUpsertedWholeOnTheUser) {
    EXPECT_FALSE(test::finish(bundle.settings->fetchNotificationPrefs(user)).has_value());
    NotificationPrefs prefs = NotificationPrefs::defaults(user);
    prefs.digestHour = 7;
    reply(QJsonDocument(test::encode(prefs)).toJson());
    EXPECT_EQ(test::finish(bundle.settings->saveNotificationPrefs(prefs)).digestHour, 7);

    const QString columns = SupabaseSettingsRepository::prefsColumns().simplified().remove(u' ');
    EXPECT_EQ(columns.count(u',') + 1, 27);
    EXPECT_EQ(lines(), (QStringList{u"GET notification_prefs?select="_s + columns + u"&user_id=eq."_s + uuidUpper(user) + u"&limit=1"_s,
                                    u"POST notification_prefs?on_conflict=user_id&select="_s + columns}));
    EXPECT_EQ(requests()[1].header("Prefer"), "return=representation,resolution=merge-duplicates");
    EXPECT_EQ(requests()[1].header("Accept"), "application/vnd.pgrst.object+json");
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject().size(), 27);
}

}  // namespace
}  // namespace velmora
