#pragma once
// The bundle carrying one instance of every shared repository to screens, stores and view
// models, each behind its interface so a test or another backend can stand in. The app builds
// it once on the shared client and publishes it as current(); code without an environment
// (background follow-ups, services without a screen) reads current().
//
// Not members: the member page, pace, planning, time-back, agenda, account and call-coach
// repositories (their users build them over a client, or take sharedPaceRepository() /
// sharedPlanningRepository() / sharedConnectionHealthRepository()).
#include <memory>

#include "repositories/ai_chat_repository.h"
#include "repositories/ai_learning_repository.h"
#include "repositories/ai_member_repository.h"
#include "repositories/ai_run_repository.h"
#include "repositories/api_token_repository.h"
#include "repositories/area_repository.h"
#include "repositories/automation_repository.h"
#include "repositories/calendar_repository.h"
#include "repositories/connection_repository.h"
#include "repositories/contacts_repository.h"
#include "repositories/file_search_repository.h"
#include "repositories/gamification_repository.h"
#include "repositories/github_repository.h"
#include "repositories/gmail_repository.h"
#include "repositories/integrations_repository.h"
#include "repositories/knowledge_repository.h"
#include "repositories/meetings_repository.h"
#include "repositories/members_repository.h"
#include "repositories/notification_repository.h"
#include "repositories/notion_repository.h"
#include "repositories/plan_held_repository.h"
#include "repositories/playbook_repository.h"
#include "repositories/project_docs_repository.h"
#include "repositories/project_repository.h"
#include "repositories/referral_repository.h"
#include "repositories/scheduling_repository.h"
#include "repositories/series_repository.h"
#include "repositories/settings_repository.h"
#include "repositories/task_detail_repository.h"
#include "repositories/task_repository.h"
#include "repositories/template_repository.h"
#include "repositories/timeline_repository.h"
#include "repositories/workspace_repository.h"
#include "repositories/workspace_settings_repository.h"

namespace velmora {

class SupabaseClient;

// Copying the bundle shares the repository objects.
struct Repositories {
    std::shared_ptr<TaskRepositoring> task;
    std::shared_ptr<TaskDetailRepositoring> taskDetail;
    std::shared_ptr<ProjectRepositoring> project;
    std::shared_ptr<ProjectDocsRepositoring> projectDocs;
    std::shared_ptr<WorkspaceRepositoring> workspace;
    std::shared_ptr<CalendarRepositoring> calendar;
    std::shared_ptr<MembersRepositoring> members;
    std::shared_ptr<SchedulingRepositoring> scheduling;
    // Offers CallSearching too: reach it through callSearching(meetings).
    std::shared_ptr<MeetingsRepositoring> meetings;
    std::shared_ptr<SettingsRepositoring> settings;
    std::shared_ptr<NotificationRepositoring> notifications;
    std::shared_ptr<AreaRepositoring> areas;
    std::shared_ptr<SeriesRepositoring> series;
    std::shared_ptr<TemplateRepositoring> templates;
    std::shared_ptr<PlaybookRepositoring> playbooks;
    std::shared_ptr<WorkspaceSettingsRepositoring> workspaceSettings;
    std::shared_ptr<IntegrationsRepositoring> integrations;
    std::shared_ptr<KnowledgeRepositoring> knowledge;
    std::shared_ptr<GitHubRepositoring> github;
    std::shared_ptr<NotionRepositoring> notion;
    std::shared_ptr<GmailRepositoring> gmail;
    std::shared_ptr<ApiTokenRepositoring> apiTokens;
    std::shared_ptr<TimelineRepositoring> timeline;
    std::shared_ptr<GamificationRepositoring> gamification;
    std::shared_ptr<ContactsRepositoring> contacts;
    std::shared_ptr<AiMemberRepositoring> aiMembers;
    std::shared_ptr<AiRunRepositoring> aiRuns;
    std::shared_ptr<AiLearningRepositoring> aiLearning;
    std::shared_ptr<AiChatRepositoring> aiChat;
    std::shared_ptr<ConnectionRepositoring> connections;
    std::shared_ptr<AutomationRepositoring> automations;
    std::shared_ptr<ReferralRepositoring> referral;
    std::shared_ptr<FileSearchRepositoring> fileSearch;
    std::shared_ptr<PlanHeldRepositoring> planHeld;

    // Every repository on the given client (edge functions through an invoker on it too).
    static Repositories on(SupabaseClient& client);
    // On the one backend client, built on first use.
    static const Repositories& live();
    // The process-wide bundle for code without an environment; starts as live().
    static Repositories& current();
    static void setCurrent(const Repositories& bundle);
    // Back to live() on the next use.
    static void resetCurrent();
};

}  // namespace velmora
