#pragma once
// One user's row of `notification_prefs`: e-mail notifications, e-mails from the service, and
// how team-chat messages reach them in the app.
#include <QList>
#include <QString>
#include <QUuid>

#include "foundation/json_coding.h"

namespace velmora {

enum class DigestFrequency { off, daily, weekly };

template <>
struct EnumTable<DigestFrequency> {
    static constexpr std::array values{EnumCase{DigestFrequency::off, "off"}, EnumCase{DigestFrequency::daily, "daily"},
                                       EnumCase{DigestFrequency::weekly, "weekly"}};
    static constexpr DigestFrequency fallback = DigestFrequency::off;
};

// Levels, styles, hours and days are stored as the user set them; the chat reach policy
// bounds and interprets them.
struct NotificationPrefs {
    QUuid userId;
    bool taskAssigned = true;
    bool taskStatus = true;
    bool taskComments = true;
    bool workspaceInvites = true;
    bool deadlineReminder = true;
    QList<qint64> deadlineOffsets{1440};
    bool taskOverdue = true;
    DigestFrequency digestFrequency = DigestFrequency::off;
    qint64 digestHour = 8;
    bool productUpdates = false;
    bool onboardingEmails = true;
    bool weeklyRecap = true;
    bool teamWeeklyReport = false;
    QString chatStyle = QStringLiteral("tap");
    qint64 chatDirect = 3;
    qint64 chatMentions = 3;
    qint64 chatChannels = 0;
    qint64 chatUrgent = 3;
    qint64 chatCalls = 3;
    QString chatFocus = QStringLiteral("urgent");
    bool chatCallQuiet = true;
    bool chatOneDevice = true;
    bool chatQuietHours = false;
    QString workStart = QStringLiteral("09:00");
    QString workEnd = QStringLiteral("18:00");
    QList<qint64> workDays{1, 2, 3, 4, 5};

    static NotificationPrefs fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const NotificationPrefs&, const NotificationPrefs&) = default;

    // What the settings panes show until the stored row has loaded.
    static NotificationPrefs defaults(const QUuid& userId);
};

}  // namespace velmora
