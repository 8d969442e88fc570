#pragma once
// The check made before the app builds anything: without a usable backend address and key it
// tells the user how to start it properly instead of stopping with a crash.
#include <QString>

#include <optional>

#include "backend/backend_config.h"

namespace velmora {

// What keeps the app from talking to the backend with this configuration; none when usable.
std::optional<QString> backendSetupProblem(const std::optional<BackendConfig>& config);

// Tells the user the problem in a dialog and on standard error; returns the exit status (1).
int refuseToStart(const QString& problem);

}  // namespace velmora
