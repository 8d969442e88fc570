#pragma once
// The six enumerations that records all over the system share. All are lenient: unknown text
// from the backend reads as the fallback case.
#include <QString>

#include "foundation/enum_table.h"

namespace velmora {

enum class TaskStatus { todo, inProgress, review, done };
enum class TaskPriority { high, medium, low };
enum class MemberRole { owner, admin, pm, member };
enum class MemberKind { human, ai };
enum class ProjectStatus { active, onHold };
enum class TaskSource { gmail, outlook, slack, discord, mcp, voice, meeting, unknown };

// The text screens show for a status.
QString label(TaskStatus status);

template <>
struct EnumTable<TaskStatus> {
    static constexpr std::array values{EnumCase{TaskStatus::todo, "todo"}, EnumCase{TaskStatus::inProgress, "in_progress"},
                                       EnumCase{TaskStatus::review, "review"}, EnumCase{TaskStatus::done, "done"}};
    static constexpr TaskStatus fallback = TaskStatus::todo;
};
template <>
struct EnumTable<TaskPriority> {
    static constexpr std::array values{EnumCase{TaskPriority::high, "high"}, EnumCase{TaskPriority::medium, "medium"},
                                       EnumCase{TaskPriority::low, "low"}};
    static constexpr TaskPriority fallback = TaskPriority::medium;
};
template <>
struct EnumTable<MemberRole> {
    static constexpr std::array values{EnumCase{MemberRole::owner, "owner"}, EnumCase{MemberRole::admin, "admin"},
                                       EnumCase{MemberRole::pm, "pm"}, EnumCase{MemberRole::member, "member"}};
    static constexpr MemberRole fallback = MemberRole::member;
};
template <>
struct EnumTable<MemberKind> {
    static constexpr std::array values{EnumCase{MemberKind::human, "human"}, EnumCase{MemberKind::ai, "ai"}};
    static constexpr MemberKind fallback = MemberKind::human;
};
template <>
struct EnumTable<ProjectStatus> {
    static constexpr std::array values{EnumCase{ProjectStatus::active, "active"}, EnumCase{ProjectStatus::onHold, "on_hold"}};
    static constexpr ProjectStatus fallback = ProjectStatus::active;
};
template <>
struct EnumTable<TaskSource> {
    static constexpr std::array values{EnumCase{TaskSource::gmail, "gmail"},     EnumCase{TaskSource::outlook, "outlook"},
                                       EnumCase{TaskSource::slack, "slack"},     EnumCase{TaskSource::discord, "discord"},
                                       EnumCase{TaskSource::mcp, "mcp"},         EnumCase{TaskSource::voice, "voice"},
                                       EnumCase{TaskSource::meeting, "meeting"}, EnumCase{TaskSource::unknown, "unknown"}};
    static constexpr TaskSource fallback = TaskSource::unknown;
};

}  // namespace velmora
