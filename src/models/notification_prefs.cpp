#include "models/notification_prefs.h"

namespace velmora {

using namespace Qt::StringLiterals;

NotificationPrefs NotificationPrefs::fromJson(const JsonIn& in) {
    return {
        .userId = in.required<QUuid>("user_id"_L1),
        .taskAssigned = in.required<bool>("task_assigned"_L1),
        .taskStatus = in.required<bool>("task_status"_L1),
        .taskComments = in.defaulted<bool>("task_comments"_L1, true),
        .workspaceInvites = in.required<bool>("workspace_invites"_L1),
        .deadlineReminder = in.required<bool>("deadline_reminder"_L1),
        .deadlineOffsets = in.required<QList<qint64>>("deadline_offsets"_L1),
        .taskOverdue = in.required<bool>("task_overdue"_L1),
        .digestFrequency = in.required<DigestFrequency>("digest_frequency"_L1),
        .digestHour = in.required<qint64>("digest_hour"_L1),
        .productUpdates = in.required<bool>("product_updates"_L1),
        .onboardingEmails = in.required<bool>("onboarding_emails"_L1),
        .weeklyRecap = in.required<bool>("weekly_recap"_L1),
        .teamWeeklyReport = in.defaulted<bool>("team_weekly_report"_L1, false),
        .chatStyle = in.defaulted<QString>("chat_style"_L1, u"tap"_s),
        .chatDirect = in.defaulted<qint64>("chat_direct"_L1, 3),
        .chatMentions = in.defaulted<qint64>("chat_mentions"_L1, 3),
        .chatChannels = in.defaulted<qint64>("chat_channels"_L1, 0),
        .chatUrgent = in.defaulted<qint64>("chat_urgent"_L1, 3),
        .chatCalls = in.defaulted<qint64>("chat_calls"_L1, 3),
        .chatFocus = in.defaulted<QString>("chat_focus"_L1, u"urgent"_s),
        .chatCallQuiet = in.defaulted<bool>("chat_call_quiet"_L1, true),
        .chatOneDevice = in.defaulted<bool>("chat_one_device"_L1, true),
        .chatQuietHours = in.defaulted<bool>("chat_quiet_hours"_L1, false),
        .workStart = in.defaulted<QString>("work_start"_L1, u"09:00"_s),
        .workEnd = in.defaulted<QString>("work_end"_L1, u"18:00"_s),
        .workDays = in.defaulted<QList<qint64>>("work_days"_L1, {1, 2, 3, 4, 5}),
    };
}

void NotificationPrefs::toJson(JsonOut& out) const {
    out.write("user_id"_L1, userId);
    out.write("task_assigned"_L1, taskAssigned);
    out.write("task_status"_L1, taskStatus);
    out.write("task_comments"_L1, taskComments);
    out.write("workspace_invites"_L1, workspaceInvites);
    out.write("deadline_reminder"_L1, deadlineReminder);
    out.write("deadline_offsets"_L1, deadlineOffsets);
    out.write("task_overdue"_L1, taskOverdue);
    out.write("digest_frequency"_L1, digestFrequency);
    out.write("digest_hour"_L1, digestHour);
    out.write("product_updates"_L1, productUpdates);
    out.write("onboarding_emails"_L1, onboardingEmails);
    out.write("weekly_recap"_L1, weeklyRecap);
    out.write("team_weekly_report"_L1, teamWeeklyReport);
    out.write("chat_style"_L1, chatStyle);
    out.write("chat_direct"_L1, chatDirect);
    out.write("chat_mentions"_L1, chatMentions);
    out.write("chat_channels"_L1, chatChannels);
    out.write("chat_urgent"_L1, chatUrgent);
    out.write("chat_calls"_L1, chatCalls);
    out.write("chat_focus"_L1, chatFocus);
    out.write("chat_call_quiet"_L1, chatCallQuiet);
    out.write("chat_one_device"_L1, chatOneDevice);
    out.write("chat_quiet_hours"_L1, chatQuietHours);
    out.write("work_start"_L1, workStart);
    out.write("work_end"_L1, workEnd);
    out.write("work_days"_L1, workDays);
}

NotificationPrefs NotificationPrefs::defaults(const QUuid& userId) {
    NotificationPrefs prefs;
    prefs.userId = userId;
    return prefs;
}

}  // namespace velmora
