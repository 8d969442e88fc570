#pragma once
// The app's one place that acts on a velmora:// link (opened with the app, or a search item
// activated): show the main window and go where the link says, start focus, toggle the capture
// box or join the next call. Anything else is logged and ignored. Main thread only.
#include <QUrl>

#include <functional>
#include <optional>

#include "bridge/deep_link.h"
#include "shell/app_section.h"

namespace velmora {

class AppEnvironment;
class CaptureCoordinator;
class CapturePanelController;
class TaskInspector;
struct WidgetSnapshot;

namespace DeepLinkRouter {

// What a link can reach. The window and outside-link hooks default to the app's own.
struct Targets {
    std::function<WidgetSnapshot()> snapshot;  // the today store's current snapshot
    CapturePanelController* capture = nullptr;
    TaskInspector* inspector = nullptr;
    std::function<void()> showWindow;
    std::function<bool(const QUrl&)> openLink;
};

void open(const QUrl& url, AppEnvironment& environment, CaptureCoordinator& capture, TaskInspector& inspector);
void open(const QUrl& url, const Targets& targets);
void open(const DeepLink& link, const Targets& targets);

// A section name as links carry it (lower case): "home" and "dashboard" → dashboard, "today" →
// calendar, … and a project's id → its page. Automations and workspace settings have no name.
std::optional<AppSection> section(const QString& name);

}  // namespace DeepLinkRouter
}  // namespace velmora
