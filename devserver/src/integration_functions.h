#pragma once
// The local "github", "gmail-native", "google-calendar" and "zoom" functions. Connecting an
// account of these services needs the service itself, so none is ever connected here: the
// lists answer empty, the GitHub settings and task follow-ups answer {} (nothing is linked, so
// there is nothing to do), and every action on an account, event, repository, issue, pull
// request or suggestion answers 503 "<Service> is not connected on the local backend."

namespace velmora::devserver {

class FunctionsService;

void addIntegrationFunctions(FunctionsService& functions);

}  // namespace velmora::devserver
