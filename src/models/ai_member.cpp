#include "models/ai_member.h"

#include <QStringList>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
QString memberDisplayName(const std::optional<QString>& fullName, const QString& roleTitle) {
    if (fullName && !fullName->isEmpty()) return *fullName;
    if (!roleTitle.isEmpty()) return roleTitle;
    return u"AI teammate"_s;
}
}  // namespace

AiMember::HomeWorkspace AiMember::HomeWorkspace::fromJson(const JsonIn& in) {
    return {.id = in.required<QUuid>("id"_L1), .name = in.required<QString>("name"_L1)};
}

void AiMember::HomeWorkspace::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
}

size_t qHash(const AiMember::HomeWorkspace& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.name).result();
}

QString AiMember::displayName() const {
    return memberDisplayName(profile ? profile->fullName : std::nullopt, roleTitle);
}

QString AiMember::firstName() const {
    const QString name = displayName();
    const QStringList pieces = name.split(u' ', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? name : pieces.front();
}

AiMember AiMember::fromJson(const JsonIn& in) {
    return {
        .profileId = in.required<QUuid>("profile_id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .roleTitle = in.defaulted<QString>("role_title"_L1, QString()),
        .instructions = in.defaulted<QString>("instructions"_L1, QString()),
        .model = in.optional<QString>("model"_L1),
        .avatarPreset = in.optional<QString>("avatar_preset"_L1),
        .isActive = in.defaulted<bool>("is_active"_L1, true),
        .isDemo = in.defaulted<bool>("is_demo"_L1, false),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .updatedAt = in.optional<QDateTime>("updated_at"_L1),
        .profile = in.optional<Profile>("profile"_L1),
        .home = in.optional<HomeWorkspace>("home"_L1),
        .worksInCount = 1,
    };
}

void AiMember::toJson(JsonOut& out) const {
    out.write("profile_id"_L1, profileId);
    out.write("workspace_id"_L1, workspaceId);
    out.write("role_title"_L1, roleTitle);
    out.write("instructions"_L1, instructions);
    out.writeIfPresent("model"_L1, model);
    out.writeIfPresent("avatar_preset"_L1, avatarPreset);
    out.write("is_active"_L1, isActive);
    out.write("is_demo"_L1, isDemo);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("updated_at"_L1, updatedAt);
    out.writeIfPresent("profile"_L1, profile);
    out.writeIfPresent("home"_L1, home);
}

size_t qHash(const AiMember& v, size_t seed) {
    return Hasher(seed)
        .add(v.profileId).add(v.workspaceId).add(v.roleTitle).add(v.instructions).add(v.model).add(v.avatarPreset)
        .add(v.isActive).add(v.isDemo).add(v.createdBy).add(v.createdAt).add(v.updatedAt).add(v.profile).add(v.home)
        .add(v.worksInCount)
        .result();
}

AiMemberPlacement AiMemberPlacement::fromJson(const JsonIn& in) {
    return {
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .workspaceName = in.required<QString>("workspace_name"_L1),
        .isHome = in.required<bool>("is_home"_L1),
        .worksHere = in.required<bool>("works_here"_L1),
        .canManage = in.required<bool>("can_manage"_L1),
    };
}

void AiMemberPlacement::toJson(JsonOut& out) const {
    out.write("workspace_id"_L1, workspaceId);
    out.write("workspace_name"_L1, workspaceName);
    out.write("is_home"_L1, isHome);
    out.write("works_here"_L1, worksHere);
    out.write("can_manage"_L1, canManage);
}

size_t qHash(const AiMemberPlacement& v, size_t seed) {
    return Hasher(seed).add(v.workspaceId).add(v.workspaceName).add(v.isHome).add(v.worksHere).add(v.canManage).result();
}

QString ShareableAiMember::displayName() const {
    return memberDisplayName(fullName, roleTitle);
}

ShareableAiMember ShareableAiMember::fromJson(const JsonIn& in) {
    return {
        .profileId = in.required<QUuid>("profile_id"_L1),
        .fullName = in.optional<QString>("full_name"_L1),
        .roleTitle = in.required<QString>("role_title"_L1),
        .instructionsPreview = in.optional<QString>("instructions_preview"_L1),
        .avatarPreset = in.optional<QString>("avatar_preset"_L1),
        .avatarUrl = in.optional<QString>("avatar_url"_L1),
        .avatarRing = in.optional<QString>("avatar_ring"_L1),
        .isActive = in.required<bool>("is_active"_L1),
        .homeWorkspaceId = in.required<QUuid>("home_workspace_id"_L1),
        .homeWorkspaceName = in.required<QString>("home_workspace_name"_L1),
    };
}

void ShareableAiMember::toJson(JsonOut& out) const {
    out.write("profile_id"_L1, profileId);
    out.writeIfPresent("full_name"_L1, fullName);
    out.write("role_title"_L1, roleTitle);
    out.writeIfPresent("instructions_preview"_L1, instructionsPreview);
    out.writeIfPresent("avatar_preset"_L1, avatarPreset);
    out.writeIfPresent("avatar_url"_L1, avatarUrl);
    out.writeIfPresent("avatar_ring"_L1, avatarRing);
    out.write("is_active"_L1, isActive);
    out.write("home_workspace_id"_L1, homeWorkspaceId);
    out.write("home_workspace_name"_L1, homeWorkspaceName);
}

size_t qHash(const ShareableAiMember& v, size_t seed) {
    return Hasher(seed)
        .add(v.profileId).add(v.fullName).add(v.roleTitle).add(v.instructionsPreview).add(v.avatarPreset).add(v.avatarUrl)
        .add(v.avatarRing).add(v.isActive).add(v.homeWorkspaceId).add(v.homeWorkspaceName)
        .result();
}

QJsonObject AiMemberDraft::createParameters(const QUuid& workspaceId) const {
    JsonOut out;
    out.write("p_workspace_id"_L1, workspaceId);
    out.write("p_name"_L1, name.trimmed());
    out.write("p_role_title"_L1, roleTitle.trimmed());
    out.write("p_instructions"_L1, instructions);
    out.write("p_avatar_ring"_L1, avatarRing);
    out.writeOrNull("p_avatar_preset"_L1, avatarPreset);
    out.writeOrNull("p_avatar_url"_L1, avatarUrl);
    return out.take();
}

std::optional<QJsonObject> AiMemberPatch::profileUpdate() const {
    JsonOut out;
    if (name) out.write("full_name"_L1, name->trimmed());
    if (roleTitle) out.write("headline"_L1, roleTitle->trimmed());
    out.writePatch("avatar_url"_L1, avatarUrl);
    if (out.object().isEmpty()) return std::nullopt;
    return out.take();
}

std::optional<QJsonObject> AiMemberPatch::memberUpdate() const {
    JsonOut out;
    if (roleTitle) out.write("role_title"_L1, roleTitle->trimmed());
    out.writeIfPresent("instructions"_L1, instructions);
    out.writeIfPresent("is_active"_L1, isActive);
    out.writePatch("avatar_preset"_L1, avatarPreset);
    if (out.object().isEmpty()) return std::nullopt;
    return out.take();
}

QList<WorkspaceAiContext::Section> WorkspaceAiContext::sections() const {
    const QList<Section> candidates{
        {u"Who you are"_s, companyIdentity},
        {u"How you sound"_s, toneOfVoice},
        {u"Product and terminology"_s, productContext},
        {u"Ground rules"_s, operatingRules},
    };
    QList<Section> kept;
    for (const Section& s : candidates)
        if (!s.text.trimmed().isEmpty()) kept.append(s);
    return kept;
}

WorkspaceAiContext WorkspaceAiContext::fromJson(const JsonIn& in) {
    return {
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .companyIdentity = in.defaulted<QString>("company_identity"_L1, QString()),
        .toneOfVoice = in.defaulted<QString>("tone_of_voice"_L1, QString()),
        .productContext = in.defaulted<QString>("product_context"_L1, QString()),
        .operatingRules = in.defaulted<QString>("operating_rules"_L1, QString()),
        .updatedBy = in.optional<QUuid>("updated_by"_L1),
        .updatedAt = in.optional<QDateTime>("updated_at"_L1),
    };
}

void WorkspaceAiContext::toJson(JsonOut& out) const {
    out.write("workspace_id"_L1, workspaceId);
    out.write("company_identity"_L1, companyIdentity);
    out.write("tone_of_voice"_L1, toneOfVoice);
    out.write("product_context"_L1, productContext);
    out.write("operating_rules"_L1, operatingRules);
    out.writeIfPresent("updated_by"_L1, updatedBy);
    out.writeIfPresent("updated_at"_L1, updatedAt);
}

size_t qHash(const WorkspaceAiContext& v, size_t seed) {
    return Hasher(seed)
        .add(v.workspaceId).add(v.companyIdentity).add(v.toneOfVoice).add(v.productContext).add(v.operatingRules)
        .add(v.updatedBy).add(v.updatedAt)
        .result();
}

void WorkspaceAiContextUpsert::toJson(JsonOut& out) const {
    out.write("workspace_id"_L1, workspaceId);
    out.write("company_identity"_L1, companyIdentity);
    out.write("tone_of_voice"_L1, toneOfVoice);
    out.write("product_context"_L1, productContext);
    out.write("operating_rules"_L1, operatingRules);
    out.writeIfPresent("updated_by"_L1, updatedBy);
    out.write("updated_at"_L1, updatedAt);
}

}  // namespace velmora
