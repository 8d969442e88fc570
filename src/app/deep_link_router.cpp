#include "app/deep_link_router.h"

#include <QVariant>

#include <utility>

#include "app/app_environment.h"
#include "app/capture_coordinator.h"
#include "app/neighbours/capture_services.h"
#include "app/neighbours/shell_services.h"
#include "bridge/widget_snapshot.h"
#include "foundation/clock.h"
#include "foundation/logging.h"
#include "foundation/notification_center.h"
#include "foundation/uuid_text.h"
#include "shell/hand_offs.h"
#include "shell/neighbours/task_services.h"
#include "shell/outside_link.h"
#include "sync/today_store.h"

namespace velmora::DeepLinkRouter {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcDeepLink, "deeplink")

namespace {

void goTo(const AppSection& section) {
    NotificationCenter::defaultCenter().post(notifications::velmoraGoToSection, QVariant::fromValue(section));
}

std::optional<QUuid> focusTask(const DeepLink& link, const WidgetSnapshot& snapshot) {
    if (link.id) return link.id;
    if (const auto block = snapshot.currentBlock(Clock::system().now())) return block->taskId;
    if (const auto item = snapshot.firstOpenItem()) return item->id;
    return std::nullopt;
}

std::optional<QUrl> joinLink(const WidgetSnapshot& snapshot) {
    return snapshot.nextCall ? snapshot.nextCall->webJoinUrl() : std::nullopt;
}

}  // namespace

std::optional<AppSection> section(const QString& name) {
    static const QList<std::pair<QStringList, AppSection>> names{
        {{u"dashboard"_s, u"home"_s}, AppSection::dashboard},
        {{u"inbox"_s}, AppSection::inbox},
        {{u"projects"_s}, AppSection::projects},
        {{u"areas"_s}, AppSection::areas},
        {{u"knowledge"_s}, AppSection::knowledge},
        {{u"calendar"_s, u"today"_s}, AppSection::calendar},
        {{u"scheduling"_s, u"booking"_s}, AppSection::scheduling},
        {{u"meetings"_s, u"calls"_s}, AppSection::meetings},
        {{u"reports"_s}, AppSection::reports},
        {{u"team"_s}, AppSection::team},
        {{u"integrations"_s}, AppSection::integrations},
        {{u"settings"_s}, AppSection::settings},
        {{u"profile"_s}, AppSection::profile},
    };
    for (const auto& [texts, section] : names)
        if (texts.contains(name)) return section;
    if (const auto projectId = parseUuid(name)) return AppSection::project(*projectId);
    return std::nullopt;
}

void open(const DeepLink& link, const Targets& targets) {
    const auto showWindow = [&targets] { targets.showWindow ? targets.showWindow() : showMainWindow(); };
    const auto snapshot = [&targets] { return targets.snapshot ? targets.snapshot() : WidgetSnapshot(); };
    switch (link.kind) {
    case DeepLink::Kind::task:
        showWindow();
        // A task that cannot be fetched opens nothing, quietly.
        if (targets.inspector) targets.inspector->openTask(*link.id, TaskDetailPresentation::dialog());
        return;
    case DeepLink::Kind::section:
        showWindow();
        if (const auto target = section(link.section)) goTo(*target);
        return;
    case DeepLink::Kind::focus:
        showWindow();
        if (const auto taskId = focusTask(link, snapshot())) IntentRequests::shared().requestFocus(*taskId);
        return;
    case DeepLink::Kind::room:
        showWindow();
        NotificationCenter::defaultCenter().post(notifications::velmoraOpenTeamRoom, QVariant::fromValue(*link.id));
        return;
    case DeepLink::Kind::capture:
        if (!targets.capture) return;
        if (targets.capture->isPanelVisible()) {
            targets.capture->hide();
        } else {
            targets.capture->show();
        }
        return;
    case DeepLink::Kind::joinNextCall:
        if (const auto url = joinLink(snapshot())) {
            targets.openLink ? targets.openLink(*url) : openOutsideLink(*url);
            return;
        }
        showWindow();
        goTo(AppSection::calendar);
        return;
    }
}

void open(const QUrl& url, const Targets& targets) {
    const std::optional<DeepLink> link = DeepLink::fromUrl(url);
    if (!link) {
        qCInfo(lcDeepLink) << "ignored an unknown link";
        return;
    }
    open(*link, targets);
}

void open(const QUrl& url, AppEnvironment& environment, CaptureCoordinator& capture, TaskInspector& inspector) {
    open(url, Targets{
                  .snapshot = [&environment] { return environment.today().snapshot(); },
                  .capture = &capture.controller(),
                  .inspector = &inspector,
              });
}

}  // namespace velmora::DeepLinkRouter
