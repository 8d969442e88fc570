#pragma once
// The window's team chat store and the call session it owns, as the window builds them: the
// chat repository on the app's client, the bundle's members, AI members and settings, and the
// session's look-ups wired back into the store. The look-ups hold the store weakly, so a
// session that outlives its store answers as if nobody were there (and admits calls).
#include <functional>
#include <memory>

#include "repositories/repositories.h"
#include "shell/neighbours/team_call_services.h"

namespace velmora {

class SupabaseClient;

struct TeamChatParts {
    SupabaseClient* client = nullptr;  // no chat repository without one
    Repositories repositories;
    std::function<double()> idleSeconds;  // none reads as no idle time
    ChatSounds* sounds = nullptr;         // the app-wide set when none
};

std::unique_ptr<TeamChatStore> makeWindowTeamChat(const TeamChatParts& parts);

}  // namespace velmora
