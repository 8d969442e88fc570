#pragma once
// The faces of AI members: five moods (`AiFaceState`) and the rule that reads one from a
// member's recent runs, and the fixed list of 38 preset accessories in five groups with their
// lookups by key (current or earlier), by group and by name, the name of each face's artwork
// among the application's resources, and the web address that stands for a face.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/enum_table.h"

namespace velmora {

enum class AiFaceState { free, working, waiting, stuck, done };

template <>
struct EnumTable<AiFaceState> {
    static constexpr std::array values{EnumCase{AiFaceState::free, "free"}, EnumCase{AiFaceState::working, "working"},
                                       EnumCase{AiFaceState::waiting, "waiting"}, EnumCase{AiFaceState::stuck, "stuck"},
                                       EnumCase{AiFaceState::done, "done"}};
};

enum class AiAvatarGroup { people, thinking, checking, building, team };

template <>
struct EnumTable<AiAvatarGroup> {
    static constexpr std::array values{EnumCase{AiAvatarGroup::people, "people"}, EnumCase{AiAvatarGroup::thinking, "thinking"},
                                       EnumCase{AiAvatarGroup::checking, "checking"},
                                       EnumCase{AiAvatarGroup::building, "building"}, EnumCase{AiAvatarGroup::team, "team"}};
};

namespace AiFaceStateRule {

// The part of one AI run that decides a face.
struct Run {
    QUuid memberId;
    QString status;  // "queued", "running", "done", "failed", as stored
    QDateTime createdAt;
    std::optional<QDateTime> finishedAt;
    std::optional<QString> followupStatus;  // the follow-up task's status text, when there is one

    friend bool operator==(const Run&, const Run&) = default;
};

// The mood for one member's runs (newest first, as the backend returns them) at `now`.
AiFaceState state(const QList<Run>& runs, const QDateTime& now);

}  // namespace AiFaceStateRule

struct AiAvatarPreset {
    QString key;
    QString label;
    AiAvatarGroup group = AiAvatarGroup::people;

    friend bool operator==(const AiAvatarPreset&, const AiAvatarPreset&) = default;

    // The 38 presets, in the order every list shows them.
    static const QList<AiAvatarPreset>& all();
    // A current key, or an earlier one that stands for a current key; none for an absent, empty
    // or unknown key (matched exactly).
    static std::optional<AiAvatarPreset> presetForKey(const std::optional<QString>& key);
    static QList<AiAvatarPreset> presetsInGroup(AiAvatarGroup group);
    // The preset a member's name picks when none was chosen: the hash of its first word.
    static AiAvatarPreset defaultPresetForName(const QString& name);
    static quint32 nameHash(const QString& word);
    // The preset a face address names ("…/ai-faces/<key>-<mood>.png" or ".svg"), or none.
    static std::optional<AiAvatarPreset> presetFromImageUrl(const std::optional<QString>& address);

    // The resource name of this face in a mood: "ai-face-<key>-<mood>".
    QString assetName(AiFaceState state) const;
    // The web address of this face: the web base address, "/ai-faces/", the key and "-free.png".
    QString webFaceAddress(const QString& webBaseAddress) const;
};

// The caption the avatar picker shows over a group.
QString aiAvatarGroupCaption(AiAvatarGroup group);

}  // namespace velmora
