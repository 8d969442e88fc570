#include "models/system_notification_kind.h"

#include <array>
#include <utility>

namespace velmora::SystemNotificationKinds {
using namespace Qt::StringLiterals;

std::optional<SystemNotificationKind> fromRaw(const QString& type) {
    static const std::array<std::pair<QLatin1StringView, SystemNotificationKind>, 6> kinds{{
        {"task_mention"_L1, SystemNotificationKind::taskMention},
        {"task_comment"_L1, SystemNotificationKind::taskComment},
        {"task_nudge"_L1, SystemNotificationKind::taskNudge},
        {"task_review"_L1, SystemNotificationKind::taskReview},
        {"meeting_review"_L1, SystemNotificationKind::meetingReview},
        {"invitation_request"_L1, SystemNotificationKind::invitationRequest},
    }};
    for (const auto& [raw, kind] : kinds)
        if (type == raw) return kind;
    return std::nullopt;
}

}  // namespace velmora::SystemNotificationKinds
