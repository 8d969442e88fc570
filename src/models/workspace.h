#pragma once
// A team's workspace and one person's membership of it.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"
#include "models/profile.h"

namespace velmora {

// Who sees which tasks in a workspace.
enum class WorkspaceVisibility { open, restricted };
// A member's own rule for the notetaker joining their meetings.
enum class NotetakerAutoJoin { default_, always, never };

template <>
struct EnumTable<WorkspaceVisibility> {
    static constexpr std::array values{EnumCase{WorkspaceVisibility::open, "open"},
                                       EnumCase{WorkspaceVisibility::restricted, "restricted"}};
    static constexpr WorkspaceVisibility fallback = WorkspaceVisibility::open;
};
template <>
struct EnumTable<NotetakerAutoJoin> {
    static constexpr std::array values{EnumCase{NotetakerAutoJoin::default_, "default"}, EnumCase{NotetakerAutoJoin::always, "always"},
                                       EnumCase{NotetakerAutoJoin::never, "never"}};
    static constexpr NotetakerAutoJoin fallback = NotetakerAutoJoin::default_;
};

struct Workspace {
    QUuid id;
    QString name;
    std::optional<QString> slug;
    std::optional<QUuid> ownerId;
    WorkspaceVisibility taskVisibility = WorkspaceVisibility::open;
    bool isClosed = false;
    bool gamificationEnabled = false;
    bool meetingBotEnabled = false;
    bool meetingBotAutoJoinDefault = true;
    bool meetingAutoCreateTasks = false;
    bool meetingBotAnnounce = true;
    QString meetingBotName = QStringLiteral("Velmora Notetaker");
    std::optional<QString> meetingBotAnnounceMessage;
    std::optional<QDateTime> createdAt;

    static Workspace fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const Workspace&, const Workspace&) = default;

    bool isOwnedBy(const std::optional<QUuid>& userId) const;
};
size_t qHash(const Workspace& value, size_t seed = 0);

struct WorkspaceMember {
    QUuid id;
    QUuid workspaceId;
    QUuid userId;
    MemberRole role = MemberRole::member;
    bool leaderboardVisible = true;
    NotetakerAutoJoin notetakerAutoJoin = NotetakerAutoJoin::default_;
    std::optional<QUuid> invitedBy;
    std::optional<QDateTime> joinedAt;
    std::optional<QString> nickname;
    std::optional<Profile> profile;

    static WorkspaceMember fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const WorkspaceMember&, const WorkspaceMember&) = default;
};
size_t qHash(const WorkspaceMember& value, size_t seed = 0);

}  // namespace velmora
