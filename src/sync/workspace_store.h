#pragma once
// The signed-in user's workspaces and the current one, which every screen works in. A launch
// load opens the remembered workspace of that user at once ("workspace.landing.<USER>") and then
// checks it against the user's default workspace on the backend; without a remembered one it
// takes the default, else the first. Switching is setting `current`; creating makes the new
// workspace current. On the GUI thread.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "models/workspace.h"

namespace velmora {

class UserDefaults;
class WorkspaceRepositoring;

class WorkspaceStore : public QObject {
    Q_OBJECT
public:
    WorkspaceStore(std::shared_ptr<WorkspaceRepositoring> repository, UserDefaults& defaults, QObject* parent = nullptr);

    const QList<Workspace>& workspaces() const { return workspaces_; }
    const std::optional<Workspace>& current() const { return current_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    bool isVerifying() const { return verifying_; }

    void setWorkspaces(const QList<Workspace>& workspaces);
    // A switch: not remembered.
    void setCurrent(const std::optional<Workspace>& workspace);
    void setErrorMessage(const std::optional<QString>& message);

    // Loads the list and, when none is current, chooses the current workspace.
    QCoro::Task<void> load(std::optional<QUuid> userId);
    // Refreshes the list; the current workspace takes its fresh copy when listed.
    QCoro::Task<void> reload();
    // Creates a first workspace, or a further one from the current; throws the repository's error.
    QCoro::Task<void> create(QString name);
    // Whether "New workspace" is offered: an admin or a pm of the current workspace, or a user
    // without any workspace.
    QCoro::Task<bool> canCreateWorkspace(std::optional<QUuid> userId);
    // Signed out: nothing listed, nothing current.
    void reset();

    static QString landingKey(const QUuid& userId);

signals:
    void workspacesChanged();
    void currentChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    void setLoading(bool loading);
    void setFailure(std::exception_ptr error);
    std::optional<QUuid> landing(const QUuid& userId) const;
    void setLanding(const QUuid& userId, const QUuid& workspaceId);
    QCoro::Task<std::optional<Workspace>> defaultWorkspace(std::optional<QUuid> userId);
    static QCoro::Task<void> verifyLanding(QPointer<WorkspaceStore> self, QUuid rememberedId, QUuid userId);

    std::shared_ptr<WorkspaceRepositoring> repository_;
    UserDefaults& defaults_;
    QList<Workspace> workspaces_;
    std::optional<Workspace> current_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    bool verifying_ = false;
};

}  // namespace velmora
