#pragma once
// The in-app notification types that ask something of the user (a mention, a comment, a nudge,
// a review, a meeting to review, an invitation to approve); every other type asks nothing.
#include <QString>

#include <optional>

namespace velmora {

enum class SystemNotificationKind { taskMention, taskComment, taskNudge, taskReview, meetingReview, invitationRequest };

namespace SystemNotificationKinds {
// "task_mention", "task_comment", "task_nudge", "task_review", "meeting_review",
// "invitation_request"; none for any other type.
std::optional<SystemNotificationKind> fromRaw(const QString& type);
}  // namespace SystemNotificationKinds

}  // namespace velmora
