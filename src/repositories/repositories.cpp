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
        .project = std::make_shared<ProjectRepositoring>(),
        .workspace = std::make_shared<SupabaseWorkspaceRepository>(client),
        .calendar = std::make_shared<CalendarRepositoring>(),
        .scheduling = std::make_shared<SupabaseSchedulingRepository>(client, functions),
        .settings = std::make_shared<SupabaseSettingsRepository>(client),
        .notifications = std::make_shared<NotificationRepositoring>(),
        .series = std::make_shared<SupabaseSeriesRepository>(client),
        .templates = std::make_shared<SupabaseTemplateRepository>(client),
        .integrations = std::make_shared<IntegrationsRepositoring>(),
        .github = std::make_shared<SupabaseGitHubRepository>(client, functions),
        .apiTokens = std::make_shared<SupabaseApiTokenRepository>(client),
        .aiMembers = std::make_shared<SupabaseAiMemberRepository>(client),
        .aiRuns = std::make_shared<SupabaseAiRunRepository>(client, functions),
        .aiLearning = std::make_shared<SupabaseAiLearningRepository>(client, functions),
        .aiChat = std::make_shared<SupabaseAiChatRepository>(client),
        .connections = std::make_shared<SupabaseConnectionRepository>(client, functions),
        .automations = std::make_shared<SupabaseAutomationRepository>(client, functions),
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
