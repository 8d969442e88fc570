#pragma once
// Keeps the view models of the dashboard, calendar, inbox and projects sections for as long as
// the main window's content lives: a section left and entered again gets its same models back;
// another workspace or user gets fresh ones. One entry per section; not observable.
//
// The section's model types and their builders come from the screens' own subsystems, so the
// cache is a template over them.
#include <QCoreApplication>
#include <QHashFunctions>
#include <QMetaObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/async.h"

namespace velmora {

struct ScreenModelsKey {
    QUuid workspaceId;
    std::optional<QUuid> userId;
    friend bool operator==(const ScreenModelsKey&, const ScreenModelsKey&) = default;
};

inline size_t qHash(const ScreenModelsKey& key, size_t seed = 0) {
    seed = qHashMulti(seed, key.workspaceId, key.userId.has_value());
    return key.userId ? qHash(*key.userId, seed) : seed;
}

// Builds a shared object whose teardown always runs on the GUI thread: a last reference dropped
// on another thread hands the object over to the GUI thread's event loop.
template <class T, class... Args>
std::shared_ptr<T> makeGuiThreadShared(Args&&... args) {
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* object) {
        QCoreApplication* app = QCoreApplication::instance();
        if (isMainThread() || !app) {
            delete object;
            return;
        }
        QMetaObject::invokeMethod(app, [object] { delete object; }, Qt::QueuedConnection);
    });
}

// One cached entry: the key it was built for and the model, owned.
template <class Model>
class ScreenSlot {
public:
    template <class Build>
    std::shared_ptr<Model> get(const ScreenModelsKey& key, Build&& build) {
        if (held_ && held_->first == key) return held_->second;
        std::shared_ptr<Model> fresh = build();
        // The previous key's models go only once their successor exists.
        held_.emplace(key, fresh);
        return fresh;
    }
    const std::optional<std::pair<ScreenModelsKey, std::shared_ptr<Model>>>& held() const { return held_; }

private:
    std::optional<std::pair<ScreenModelsKey, std::shared_ptr<Model>>> held_;
};

template <class Dashboard, class CalendarScreen, class InboxScreen, class ProjectsScreen>
class ScreenModels {
public:
    // Mind the argument orders: they follow the screens, not one another.
    struct Builders {
        std::function<std::shared_ptr<Dashboard>(QUuid userId, QUuid workspaceId)> makeDashboard;
        std::function<std::shared_ptr<InboxScreen>(QUuid workspaceId, QUuid userId)> makeInboxScreen;
        std::function<std::shared_ptr<ProjectsScreen>(QUuid workspaceId, std::optional<QUuid> userId)> makeProjectsScreen;
        std::function<std::shared_ptr<CalendarScreen>(QUuid userId, QUuid workspaceId)> makeCalendarScreen;
    };

    explicit ScreenModels(Builders builders) : builders_(std::move(builders)) {}

    // Built with its teardown bound to the GUI thread.
    static std::shared_ptr<ScreenModels> make(Builders builders) {
        return makeGuiThreadShared<ScreenModels>(std::move(builders));
    }

    std::shared_ptr<Dashboard> dashboardModel(QUuid userId, QUuid workspaceId) {
        return dashboard_.get({workspaceId, userId}, [&] { return builders_.makeDashboard(userId, workspaceId); });
    }
    std::shared_ptr<InboxScreen> inboxScreen(QUuid workspaceId, QUuid userId) {
        return inbox_.get({workspaceId, userId}, [&] { return builders_.makeInboxScreen(workspaceId, userId); });
    }
    std::shared_ptr<ProjectsScreen> projectsScreen(QUuid workspaceId, std::optional<QUuid> userId) {
        return projects_.get({workspaceId, userId}, [&] { return builders_.makeProjectsScreen(workspaceId, userId); });
    }
    std::shared_ptr<CalendarScreen> calendarScreen(QUuid userId, QUuid workspaceId) {
        return calendar_.get({workspaceId, userId}, [&] { return builders_.makeCalendarScreen(userId, workspaceId); });
    }

private:
    Builders builders_;
    ScreenSlot<Dashboard> dashboard_;
    ScreenSlot<CalendarScreen> calendar_;
    ScreenSlot<InboxScreen> inbox_;
    ScreenSlot<ProjectsScreen> projects_;
};

// Whether the screen that left a close hook on the task inspector is still shown. Read and
// written on the GUI thread only; writing it redraws nothing.
struct OnScreenFlag {
    bool value = false;
    static std::shared_ptr<OnScreenFlag> make() { return makeGuiThreadShared<OnScreenFlag>(); }
};

}  // namespace velmora
