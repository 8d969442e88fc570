#include "app/focus_filter.h"

#include "app/neighbours/shell_services.h"
#include "foundation/user_defaults.h"
#include "foundation/uuid_text.h"

namespace velmora::FocusFilter {
using namespace Qt::StringLiterals;

namespace {
const QString workspaceKey = u"focusFilter.workspaceId"_s;
const QString muteKey = u"focusFilter.muteOthers"_s;
}  // namespace

void perform(UserDefaults& defaults, const std::optional<QUuid>& workspaceId, bool muteOthers) {
    if (workspaceId) {
        defaults.setValue(workspaceKey, uuidUpper(*workspaceId));
    } else {
        defaults.remove(workspaceKey);
    }
    defaults.setValue(muteKey, muteOthers);
    IntentRequests::shared().bumpFocusFilterGeneration();
}

std::optional<QUuid> activeWorkspaceId(const UserDefaults& defaults) {
    const std::optional<QString> text = defaults.string(workspaceKey);
    return text ? parseUuid(*text) : std::nullopt;
}

bool mutesOtherWorkspaces(const UserDefaults& defaults) {
    const QVariant stored = defaults.storedValue(muteKey);
    return stored.metaType() == QMetaType::fromType<bool>() ? stored.toBool() : true;
}

QString displayTitle(const std::optional<QString>& workspaceName) { return workspaceName.value_or(u"Velmora"_s); }

std::optional<QString> displaySubtitle(const std::optional<QString>& workspaceName, bool muteOthers) {
    if (!workspaceName || !muteOthers) return std::nullopt;
    return u"Other workspaces stay quiet"_s;
}

}  // namespace velmora::FocusFilter
