#include "repositories/settings_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

const QString& SupabaseSettingsRepository::prefsColumns() {
    static const QString columns =
        u"user_id, task_assigned, task_status, task_comments, workspace_invites, deadline_reminder, deadline_offsets, "
        "task_overdue, digest_frequency, digest_hour, product_updates, onboarding_emails, weekly_recap, "
        "team_weekly_report, chat_style, chat_direct, chat_mentions, chat_channels, chat_urgent, chat_calls, chat_focus, "
        "chat_call_quiet, chat_one_device, chat_quiet_hours, work_start, work_end, work_days"_s;
    return columns;
}

QCoro::Task<std::optional<NotificationPrefs>> SupabaseSettingsRepository::fetchNotificationPrefs(QUuid userId) {
    try {
        co_return co_await firstRow<NotificationPrefs>(
            client_.from(u"notification_prefs"_s).select(prefsColumns()).eq(u"user_id"_s, userId));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<NotificationPrefs> SupabaseSettingsRepository::saveNotificationPrefs(NotificationPrefs prefs) {
    try {
        co_return co_await client_.from(u"notification_prefs"_s)
            .upsert(bodyOf(prefs), u"user_id"_s)
            .select(prefsColumns())
            .single()
            .decode<NotificationPrefs>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
