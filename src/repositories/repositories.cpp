#include "repositories/repositories.h"

#include "backend/functions_invoker.h"
#include "backend/supabase_client.h"
#include "backend/supabase_client_provider.h"

namespace velmora {

Repositories Repositories::on(SupabaseClient& client) {
    const FunctionsInvoker functions(client);
    return {
        .task = std::make_shared<SupabaseTaskRepository>(client),
        .taskDetail = std::make_shared<SupabaseTaskDetailRepository>(client),
        .project = std::make_shared<SupabaseProjectRepository>(client),
        .projectDocs = std::make_shared<SupabaseProjectDocsRepository>(client),
        .workspace = std::make_shared<SupabaseWorkspaceRepository>(client),
        .calendar = std::make_shared<SupabaseCalendarRepository>(client, functions),
        .members = std::make_shared<SupabaseMembersRepository>(client),
        .scheduling = std::make_shared<SupabaseSchedulingRepository>(client, functions),
        .meetings = std::make_shared<SupabaseMeetingsRepository>(client, functions),
        .settings = std::make_shared<SupabaseSettingsRepository>(client),
        .notifications = std::make_shared<SupabaseNotificationRepository>(client),
        .areas = std::make_shared<SupabaseAreaRepository>(client),
        .series = std::make_shared<SupabaseSeriesRepository>(client),
        .templates = std::make_shared<SupabaseTemplateRepository>(client),
        .playbooks = std::make_shared<SupabasePlaybookRepository>(client),
        .workspaceSettings = std::make_shared<SupabaseWorkspaceSettingsRepository>(client),
        .integrations = std::make_shared<SupabaseIntegrationsRepository>(functions),
        .knowledge = std::make_shared<SupabaseKnowledgeRepository>(client),
        .github = std::make_shared<SupabaseGitHubRepository>(client, functions),
        .notion = std::make_shared<SupabaseNotionRepository>(functions),
        .gmail = std::make_shared<SupabaseGmailRepository>(client, functions),
        .apiTokens = std::make_shared<SupabaseApiTokenRepository>(client),
        .timeline = std::make_shared<SupabaseTimelineRepository>(client),
        .gamification = std::make_shared<SupabaseGamificationRepository>(client),
        .contacts = std::make_shared<SupabaseContactsRepository>(client),
        .aiMembers = std::make_shared<SupabaseAiMemberRepository>(client),
        .aiRuns = std::make_shared<SupabaseAiRunRepository>(client, functions),
        .aiLearning = std::make_shared<SupabaseAiLearningRepository>(client, functions),
        .aiChat = std::make_shared<SupabaseAiChatRepository>(client),
        .connections = std::make_shared<SupabaseConnectionRepository>(client, functions),
        .automations = std::make_shared<SupabaseAutomationRepository>(client, functions),
        .referral = std::make_shared<SupabaseReferralRepository>(client),
        .fileSearch = std::make_shared<SupabaseFileSearchRepository>(client),
        .planHeld = std::make_shared<SupabasePlanHeldRepository>(client),
    };
}

const Repositories& Repositories::live() {
    static const Repositories bundle = on(SupabaseClientProvider::shared());
    return bundle;
}

namespace {
std::optional<Repositories>& currentSlot() {
    static std::optional<Repositories> slot;
    return slot;
}
}  // namespace

Repositories& Repositories::current() {
    auto& slot = currentSlot();
    if (!slot) slot = live();
    return *slot;
}

void Repositories::setCurrent(const Repositories& bundle) { currentSlot() = bundle; }

void Repositories::resetCurrent() { currentSlot().reset(); }

}  // namespace velmora
