#pragma once
// The desktop Focus filter "Pick a workspace": the chosen workspace and whether the others'
// block reminders stay quiet, kept in the user defaults ("focusFilter.workspaceId",
// "focusFilter.muteOthers"); each application raises the intent requests' generation so the app
// switches to that workspace. A run without a workspace (the Focus ended) clears the choice:
// otherwise the other workspaces' reminders would stay muted for good.
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

class UserDefaults;

namespace FocusFilter {

inline const QString title = QStringLiteral("Pick a workspace");

void perform(UserDefaults& defaults, const std::optional<QUuid>& workspaceId, bool muteOthers = true);
// None when absent or not an id.
std::optional<QUuid> activeWorkspaceId(const UserDefaults& defaults);
// True unless a Boolean false is stored.
bool mutesOtherWorkspaces(const UserDefaults& defaults);

// What the Focus settings show: the workspace's name and "Other workspaces stay quiet" when
// muting, or "Velmora" without a workspace.
QString displayTitle(const std::optional<QString>& workspaceName);
std::optional<QString> displaySubtitle(const std::optional<QString>& workspaceName, bool muteOthers);

}  // namespace FocusFilter
}  // namespace velmora
