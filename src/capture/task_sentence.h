#pragma once
// The values a task sentence is read against (the rosters and the moment) and what reading it
// gives back.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "capture/text_range.h"
#include "foundation/clock.h"
#include "foundation/enum_table.h"
#include "foundation/shared_enums.h"

namespace velmora {

// The language a sentence was read as; it picks the locale of date labels.
enum class DetectedLang { it, en };
template <>
struct EnumTable<DetectedLang> {
    static constexpr std::array values{EnumCase{DetectedLang::it, "it"}, EnumCase{DetectedLang::en, "en"}};
};

// One member as the parsers see it. Only "@" names an AI member.
struct MemberLite {
    QUuid userId;
    std::optional<QString> fullName;
    QString email;
    MemberKind kind = MemberKind::human;
    std::optional<QString> nickname;
    std::optional<QString> timeZone;
    friend bool operator==(const MemberLite&, const MemberLite&) = default;
};

struct ProjectLite {
    QUuid id;
    QString name;
    friend bool operator==(const ProjectLite&, const ProjectLite&) = default;
};

struct WorkspaceLite {
    QUuid id;
    QString name;
    friend bool operator==(const WorkspaceLite&, const WorkspaceLite&) = default;
};

// What a sentence is read against. A default-made value has empty rosters and the moment it
// was made.
struct ParseOptions {
    QList<MemberLite> members;
    QList<ProjectLite> projects;
    QList<WorkspaceLite> workspaces;
    QDateTime now = Clock::system().now();
};

// A person named in a sentence and matched to a member. Identified in lists by userId.
struct ParsedAssignee {
    QUuid userId;
    QString name;                    // trimmed full name, or the e-mail without one
    std::optional<QString> nickname;  // trimmed, absent when blank
    std::optional<QString> email;    // only for the candidates of an ambiguous name

    const QUuid& id() const { return userId; }
    // "Name · @nick", else "Name · e-mail" when the e-mail differs from the name, else the name.
    QString choiceLabel() const;
    friend bool operator==(const ParsedAssignee&, const ParsedAssignee&) = default;
};

struct ParsedProject {
    QUuid id;
    QString name;  // as stored, untrimmed
    friend bool operator==(const ParsedProject&, const ParsedProject&) = default;
};

struct ParsedWorkspace {
    QUuid id;
    QString name;  // as stored, untrimmed
    friend bool operator==(const ParsedWorkspace&, const ParsedWorkspace&) = default;
};

// A name that fits several members and was assigned to none. Identified in lists by text.
struct AmbiguousAssignee {
    QString text;                        // the name as shown, words capitalised
    QList<ParsedAssignee> candidates;    // each with its e-mail, in candidate order

    const QString& id() const { return text; }
    friend bool operator==(const AmbiguousAssignee&, const AmbiguousAssignee&) = default;
};

struct ParsedNotify {
    bool notifySelf = false;
    QList<ParsedAssignee> watchers;
    friend bool operator==(const ParsedNotify&, const ParsedNotify&) = default;
};

// The reading of one task sentence (or one part of a chain).
struct NaturalTaskResult {
    QString title;
    std::optional<QString> description;
    QStringList urls;
    QList<ParsedAssignee> assignees;  // the sticky person first, then in sentence order
    std::optional<ParsedAssignee> stickyAssignee;
    QList<AmbiguousAssignee> ambiguousAssignees;
    std::optional<ParsedProject> project;
    std::optional<ParsedWorkspace> workspace;
    std::optional<QDateTime> deadline;
    std::optional<QString> deadlineLabel;  // present exactly when deadline is
    std::optional<QDateTime> scheduledAt;
    std::optional<QString> scheduledLabel;  // present exactly when scheduledAt is, with the time
    TaskPriority priority = TaskPriority::medium;
    bool priorityMatched = false;
    std::optional<qint64> durationMinutes;
    QStringList checklist;
    ParsedNotify notify;
    std::optional<qint64> dependsOnIndex;  // chains only: the index of the result this one waits for
    DetectedLang lang = DetectedLang::en;
    QString raw;  // the sentence read, trimmed, before anything was cut from it

    // A result that carries the text unchanged as title and raw, with nothing read from it.
    static NaturalTaskResult plain(const QString& text);
    friend bool operator==(const NaturalTaskResult&, const NaturalTaskResult&) = default;
};

size_t qHash(const MemberLite& value, size_t seed = 0);
size_t qHash(const ProjectLite& value, size_t seed = 0);
size_t qHash(const WorkspaceLite& value, size_t seed = 0);
size_t qHash(const ParsedAssignee& value, size_t seed = 0);
size_t qHash(const ParsedProject& value, size_t seed = 0);
size_t qHash(const ParsedWorkspace& value, size_t seed = 0);
size_t qHash(const AmbiguousAssignee& value, size_t seed = 0);
size_t qHash(const ParsedNotify& value, size_t seed = 0);
size_t qHash(const NaturalTaskResult& value, size_t seed = 0);

namespace NaturalLanguageTask {

// A date found in a sentence and the stretch that expressed it (with a lead-in word such as
// "by" or "entro" that directly precedes).
struct DateMatch {
    QDateTime date;
    TextRange range;
    friend bool operator==(const DateMatch&, const DateMatch&) = default;
};

// One way a member may be written in a sentence; a member gives several.
struct MemberCandidate {
    QUuid userId;
    QString name;
    std::optional<QString> nickname;
    std::optional<QString> email;  // none for AI members
    QString needle;                // the text looked for
    bool requiresAt = false;       // AI members count only after "@"
    friend bool operator==(const MemberCandidate&, const MemberCandidate&) = default;
};

}  // namespace NaturalLanguageTask
}  // namespace velmora
