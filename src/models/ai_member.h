#pragma once
// AI members ("AI teammates"): the member rows with profile and home workspace, placements in
// further workspaces, members shareable from elsewhere, the add form and partial changes, and
// the workspace-wide context every AI member starts from.
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/profile.h"

namespace velmora {

struct AiMember {
    struct HomeWorkspace {
        QUuid id;
        QString name;

        static HomeWorkspace fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const HomeWorkspace&, const HomeWorkspace&) = default;
    };

    QUuid profileId;    // the member's identity
    QUuid workspaceId;  // its home workspace
    QString roleTitle;
    QString instructions;
    std::optional<QString> model;
    std::optional<QString> avatarPreset;
    bool isActive = true;  // false: kept in the workspace but given nothing (paused)
    bool isDemo = false;
    std::optional<QUuid> createdBy;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<Profile> profile;
    std::optional<HomeWorkspace> home;
    // Set by the member repository from the placements; not part of the JSON form.
    qint64 worksInCount = 1;

    QString displayName() const;
    QString firstName() const;

    static AiMember fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AiMember&, const AiMember&) = default;
};
size_t qHash(const AiMember::HomeWorkspace& value, size_t seed = 0);
size_t qHash(const AiMember& value, size_t seed = 0);

struct AiMemberPlacement {
    QUuid workspaceId;
    QString workspaceName;
    bool isHome = false;
    bool worksHere = false;
    bool canManage = false;  // whether the caller may switch worksHere there

    static AiMemberPlacement fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AiMemberPlacement&, const AiMemberPlacement&) = default;
};
size_t qHash(const AiMemberPlacement& value, size_t seed = 0);

// An AI member homed in another workspace that can be brought into this one.
struct ShareableAiMember {
    QUuid profileId;
    std::optional<QString> fullName;
    QString roleTitle;
    std::optional<QString> instructionsPreview;
    std::optional<QString> avatarPreset;
    std::optional<QString> avatarUrl;
    std::optional<QString> avatarRing;
    bool isActive = true;
    QUuid homeWorkspaceId;
    QString homeWorkspaceName;

    QString displayName() const;

    static ShareableAiMember fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const ShareableAiMember&, const ShareableAiMember&) = default;
};
size_t qHash(const ShareableAiMember& value, size_t seed = 0);

// The add-member form.
struct AiMemberDraft {
    QString name;
    QString roleTitle;
    QString instructions;
    QString avatarRing;
    std::optional<QString> avatarPreset;
    std::optional<QString> avatarUrl;

    // The parameters of "create_ai_member"; missing pictures are sent as null.
    QJsonObject createParameters(const QUuid& workspaceId) const;
};

// A partial change of one member; unset fields leave their columns alone, and the picture
// fields can also clear their column.
struct AiMemberPatch {
    std::optional<QString> name;
    std::optional<QString> roleTitle;
    std::optional<QString> instructions;
    std::optional<bool> isActive;
    PatchField<QString> avatarPreset;
    PatchField<QString> avatarUrl;

    // The update of the member's "profiles" row; none when the patch sets no profile column.
    std::optional<QJsonObject> profileUpdate() const;
    // The update of the "ai_members" row; none when the patch sets no member column.
    std::optional<QJsonObject> memberUpdate() const;
};

struct WorkspaceAiContext {
    struct Section {
        QString label;
        QString text;
        friend bool operator==(const Section&, const Section&) = default;
    };

    QUuid workspaceId;
    QString companyIdentity;
    QString toneOfVoice;
    QString productContext;
    QString operatingRules;
    std::optional<QUuid> updatedBy;
    std::optional<QDateTime> updatedAt;

    // The written parts, in a fixed order, each with its text as stored.
    QList<Section> sections() const;

    static WorkspaceAiContext fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const WorkspaceAiContext&, const WorkspaceAiContext&) = default;
};
size_t qHash(const WorkspaceAiContext& value, size_t seed = 0);

struct WorkspaceAiContextUpsert {
    QUuid workspaceId;
    QString companyIdentity;
    QString toneOfVoice;
    QString productContext;
    QString operatingRules;
    std::optional<QUuid> updatedBy;
    QDateTime updatedAt;

    void toJson(JsonOut& out) const;
};

}  // namespace velmora
