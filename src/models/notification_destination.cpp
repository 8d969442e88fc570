#include "models/notification_destination.h"

#include "models/app_notification.h"

namespace velmora {

using namespace Qt::StringLiterals;

NotificationDestination NotificationDestination::from(const QString& type, const std::optional<QUuid>& taskId,
                                                      const std::optional<QUuid>& projectId) {
    if (type == "invitation_request"_L1 || type == "ai_lesson"_L1) return toSection(Section::team);
    if (type == "meeting_review"_L1) return toSection(Section::meetings);
    if (type == "booking_host_added"_L1) return toSection(Section::scheduling);
    if (type == "meeting_bot_missed"_L1) return settings(Pane::meetings);
    if (type == "connection_broken"_L1 || type == "booking_calendar_unreadable"_L1) return settings(Pane::integrations);
    if (taskId) return task(*taskId);
    if (projectId) return project(*projectId);
    return nowhere();
}

NotificationDestination NotificationDestination::from(const AppNotification& n) { return from(n.type, n.taskId, n.projectId); }

bool operator==(const NotificationDestination& a, const NotificationDestination& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case NotificationDestination::Case::task:
    case NotificationDestination::Case::project: return a.id == b.id;
    case NotificationDestination::Case::section: return a.section == b.section;
    case NotificationDestination::Case::settings: return a.pane == b.pane;
    case NotificationDestination::Case::nowhere: return true;
    }
    return true;
}

}  // namespace velmora
