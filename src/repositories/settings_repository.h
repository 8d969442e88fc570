#pragma once
// One user's notification preferences (e-mails, reminders, digest, how chat reaches them,
// quiet and working hours): one row per user in "notification_prefs".
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/notification_prefs.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class SettingsRepositoring {
public:
    virtual ~SettingsRepositoring() = default;
    // None for a user who has no row yet.
    virtual QCoro::Task<std::optional<NotificationPrefs>> fetchNotificationPrefs(QUuid userId) = 0;
    // Writes every column (creating the row when there is none); the stored row comes back.
    virtual QCoro::Task<NotificationPrefs> saveNotificationPrefs(NotificationPrefs prefs) = 0;
};

class SupabaseSettingsRepository final : public SettingsRepositoring {
public:
    explicit SupabaseSettingsRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<std::optional<NotificationPrefs>> fetchNotificationPrefs(QUuid userId) override;
    QCoro::Task<NotificationPrefs> saveNotificationPrefs(NotificationPrefs prefs) override;

    // The 27 columns both operations name.
    static const QString& prefsColumns();

private:
    SupabaseClient& client_;
};

}  // namespace velmora
