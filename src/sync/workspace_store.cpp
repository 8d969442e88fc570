#include "sync/workspace_store.h"

#include "backend/app_error.h"
#include "foundation/user_defaults.h"
#include "foundation/uuid_text.h"
#include "repositories/workspace_repository.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
std::optional<Workspace> withId(const QList<Workspace>& list, const QUuid& id) {
    for (const Workspace& workspace : list)
        if (workspace.id == id) return workspace;
    return std::nullopt;
}

// The user's workspaces, or why they could not be had.
QCoro::Task<std::pair<QList<Workspace>, std::exception_ptr>> fetchWorkspaces(std::shared_ptr<WorkspaceRepositoring> repository) {
    try {
        QList<Workspace> list = co_await repository->fetchMyWorkspaces();
        co_return std::pair(std::move(list), std::exception_ptr());
    } catch (...) {
        co_return std::pair(QList<Workspace>(), std::current_exception());
    }
}

}  // namespace

WorkspaceStore::WorkspaceStore(std::shared_ptr<WorkspaceRepositoring> repository, UserDefaults& defaults, QObject* parent)
    : QObject(parent), repository_(std::move(repository)), defaults_(defaults) {}

QString WorkspaceStore::landingKey(const QUuid& userId) { return u"workspace.landing."_s + uuidUpper(userId); }

void WorkspaceStore::setWorkspaces(const QList<Workspace>& workspaces) {
    if (workspaces_ == workspaces) return;
    workspaces_ = workspaces;
    emit workspacesChanged();
}

void WorkspaceStore::setCurrent(const std::optional<Workspace>& workspace) {
    if (current_ == workspace) return;
    current_ = workspace;
    emit currentChanged();
}

void WorkspaceStore::setErrorMessage(const std::optional<QString>& message) {
    if (errorMessage_ == message) return;
    errorMessage_ = message;
    emit errorMessageChanged();
}

void WorkspaceStore::setLoading(bool loading) {
    if (isLoading_ == loading) return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

void WorkspaceStore::setFailure(std::exception_ptr error) {
    const AppError mapped = AppError::from(error);
    setErrorMessage(mapped.isCancelled() ? std::nullopt : std::optional<QString>(mapped.userMessage()));
}

void WorkspaceStore::reset() {
    setCurrent(std::nullopt);
    setWorkspaces({});
    setErrorMessage(std::nullopt);
}

std::optional<QUuid> WorkspaceStore::landing(const QUuid& userId) const {
    const std::optional<QString> text = defaults_.string(landingKey(userId));
    return text ? parseUuid(*text) : std::nullopt;
}

void WorkspaceStore::setLanding(const QUuid& userId, const QUuid& workspaceId) {
    defaults_.setValue(landingKey(userId), uuidUpper(workspaceId));
}

QCoro::Task<void> WorkspaceStore::load(std::optional<QUuid> userId) {
    QPointer<WorkspaceStore> self(this);
    setLoading(true);
    const auto [list, failure] = co_await fetchWorkspaces(repository_);
    if (!self) co_return;
    if (failure) {
        setFailure(failure);
        setLoading(false);
        co_return;
    }
    setWorkspaces(list);
    if (current_) {
        setLoading(false);  // a load never replaces the workspace the user works in
        co_return;
    }
    if (userId) {
        if (const std::optional<QUuid> remembered = landing(*userId)) {
            if (const std::optional<Workspace> found = withId(workspaces_, *remembered)) {
                setCurrent(found);
                verifying_ = true;
                verifyLanding(self, *remembered, *userId);
                setLoading(false);
                co_return;
            }
        }
    }
    std::optional<Workspace> chosen = co_await defaultWorkspace(userId);
    if (!self) co_return;
    if (!chosen && !workspaces_.isEmpty()) chosen = workspaces_.first();
    setCurrent(chosen);
    if (userId && current_) setLanding(*userId, current_->id);
    setLoading(false);
}

QCoro::Task<std::optional<Workspace>> WorkspaceStore::defaultWorkspace(std::optional<QUuid> userId) {
    if (!userId) co_return std::nullopt;
    QPointer<WorkspaceStore> self(this);
    std::optional<QUuid> id;
    try {
        id = co_await repository_->fetchDefaultWorkspaceId(*userId);
    } catch (...) {
        co_return std::nullopt;  // no default: the first workspace is used
    }
    if (!self || !id) co_return std::nullopt;
    co_return withId(self->workspaces_, *id);
}

QCoro::Task<void> WorkspaceStore::verifyLanding(QPointer<WorkspaceStore> self, QUuid rememberedId, QUuid userId) {
    if (!self) co_return;
    std::optional<Workspace> chosen = co_await self->defaultWorkspace(userId);
    if (!self) co_return;
    self->verifying_ = false;
    if (!chosen && !self->workspaces_.isEmpty()) chosen = self->workspaces_.first();
    if (!chosen) co_return;
    self->setLanding(userId, chosen->id);
    if (chosen->id == rememberedId) co_return;
    // The user may have switched meanwhile: that choice stays.
    if (self->current_ && self->current_->id == rememberedId) self->setCurrent(chosen);
}

QCoro::Task<void> WorkspaceStore::reload() {
    if (!current_) {
        co_await load(std::nullopt);
        co_return;
    }
    QPointer<WorkspaceStore> self(this);
    const QUuid noted = current_->id;
    const auto [list, failure] = co_await fetchWorkspaces(repository_);
    if (!self) co_return;
    if (failure) {
        setFailure(failure);
        co_return;
    }
    setWorkspaces(list);
    if (const std::optional<Workspace> fresh = withId(list, noted)) setCurrent(fresh);
}

QCoro::Task<void> WorkspaceStore::create(QString name) {
    QPointer<WorkspaceStore> self(this);
    Workspace created;
    if (current_) {
        created = co_await repository_->createMemberWorkspace(name, current_->id);
    } else {
        created = co_await repository_->createWorkspace(name);
    }
    if (!self) co_return;
    QList<Workspace> list;
    bool listed = true;
    try {
        list = co_await repository_->fetchMyWorkspaces();
    } catch (...) {
        listed = false;
    }
    if (!self) co_return;
    if (listed) {
        setWorkspaces(list);
        setCurrent(withId(list, created.id).value_or(created));
    } else {
        QList<Workspace> appended = workspaces_;
        appended.append(created);
        setWorkspaces(appended);
        setCurrent(created);
    }
}

QCoro::Task<bool> WorkspaceStore::canCreateWorkspace(std::optional<QUuid> userId) {
    if (!userId) co_return false;
    if (!current_) co_return workspaces_.isEmpty();
    std::optional<MemberRole> role;
    try {
        role = co_await repository_->fetchRole(current_->id, *userId);
    } catch (...) {
        co_return false;
    }
    co_return role == MemberRole::admin || role == MemberRole::pm;
}

}  // namespace velmora
