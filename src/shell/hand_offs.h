#pragma once
// How the rest of the app reaches the main window: bring it forward (or have the app build it
// again), and hand it a task or a picked search result. What to show travels twice, as a
// pending value a window that is only now coming on screen takes, and as a notification a
// window already on screen answers; whichever comes first takes it, so it opens once.
// Main thread only.
#include <QUuid>

#include <functional>
#include <optional>

#include "shell/neighbours/search_services.h"

namespace velmora {

std::optional<QUuid>& pendingTaskToOpen();
std::optional<SearchHandoff>& pendingSearchHandoff();

// Reads and clears in one step.
std::optional<QUuid> takePendingTaskToOpen();
std::optional<SearchHandoff> takePendingSearchHandoff();

// Shows, un-minimises, raises and activates the main window; when there is none, asks the
// app to build it again (`setMainWindowRebuilder`).
void showMainWindow();
void setMainWindowRebuilder(std::function<void()> rebuild);

void openTaskInMainWindow(const QUuid& taskId);
void openSearchHitInMainWindow(const SearchHandoff& handoff);

// A Qt popup or one of the kit's popovers is open: keyboard monitors stand aside.
bool popoverIsOpen();

}  // namespace velmora
