#pragma once
// The local handlers of the app's edge functions that stand in for outside services: the
// notetaker's "meeting-bot" (its actions that only touch rows), "notion", "team-busy",
// "team-chat-busy", "team-chat-ai", "delete-account" and "smart-schedule".
// Whatever needs the outside service answers 503 with an "error" naming what is missing.

namespace velmora::devserver {

class FunctionsService;
struct ServerContext;

void addAppFunctions(FunctionsService& functions, ServerContext& context);

}  // namespace velmora::devserver
